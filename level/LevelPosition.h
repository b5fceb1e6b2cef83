#pragma once

namespace reel {

// Where the stored position ("EnglishCurrentChapter"/"EnglishCurrentLevel") may point:
// the first question of a catalogue level, or level 1 of the chapter after the last one
// (all levels cleared).

// Moves a position outside the catalogue to the nearest valid one, with a log line:
// a level past its chapter's last goes on to the next chapter (an advance cut short),
// anything below 1 goes to the first level, anything beyond the catalogue to the
// all-cleared place. Does nothing without a catalogue. True when it moved the position.
bool RepairPosition();

// The current level is the last of its chapter (no next level there).
bool IsLastLevelOfChapter();

}  // namespace reel
