/*
 * Runs a four-piece jigsaw over a chapter picture and unlocks sharing and saving once it is
 * solved. Show resets the state, shuffles the pieces and works out the picture and the save path.
 * Drags, clicks and keys all end in Place and ShowPuzzleEvent, which counts puzzleCount down; at
 * zero isClick turns true and opens the share and save handlers. Saving passes several checks, an
 * offer panel and a reward video before the file is written. Sharing and closing both lead to the
 * level screen, and m_leaving lets only one of them start.
 */
#include "rewards/ShareDialog.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/ButtonFocus.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "rewards/SharePicture.h"
#include "rewards/SharePuzzle.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;
namespace fs = std::filesystem;

ShareDialog* ShareDialog::instance = nullptr;

namespace {
constexpr const char* kTag = "ShareDialog";
constexpr Vec2 kCard{660, 1120};  // ends above the banner strip along the bottom
// The picture keeps the proportions of the packaged share pictures (640 x 440).
constexpr Vec2 kPicture{560, 385};
// Half of each side, 280 x 192.5, used for the corners, the clip boxes and the pieces alike so
// that they match.
constexpr Vec2 kQuarter{kPicture.x / 2, kPicture.y / 2};
constexpr float kBoardY = 290;
// Pieces are built at full quarter size and shrunk in the tray to 210 wide and about 144 high.
constexpr float kPieceScale = 0.75f;
constexpr float kTrayY = -150;
constexpr double kTipSeconds = 2.0;
constexpr double kSlideSeconds = 0.5;

// Array slots run from 0 to 3 and puzzle types from 1 to 4. ShowPuzzleEvent takes the 1 off again.
PuzzleType TypeAt(int index) { return static_cast<PuzzleType>(index + 1); }

// The centre of a corner in the picture's own units.
Vec2 CornerOffset(int index) {
    // Even indices are on the left, and the first two are on top: index 0 gives (-140, 96.25) and
    // index 3 gives (140, -96.25).
    return {(index % 2 == 0 ? -0.5f : 0.5f) * kQuarter.x, (index < 2 ? 0.5f : -0.5f) * kQuarter.y};
}

// A quarter of the picture: a clipping box holding the whole picture, placed so only
// that corner shows.
Image* AddQuarter(Node& parent, const std::string& name, int index) {
    // The inner picture is returned because its image is set later, in Show. The clip box, which
    // has to be shown or hidden as a whole, is reached through the picture's Parent().
    auto* clip = parent.Add<Node>(name);
    clip->SetSize(kQuarter);
    clip->SetClipsChildren(true);
    auto* picture = clip->Add<Image>("Picture");
    picture->SetSize(kPicture);
    picture->SetPreserveAspect(false);
    // Moving the picture the opposite way brings the wanted corner under the box: for index 0 it
    // goes to (140, -96.25), which puts the centre of its top left quarter at the box's centre.
    picture->SetPosition({-CornerOffset(index).x, -CornerOffset(index).y});
    return picture;
}
}  // namespace

ShareDialog::ShareDialog() : DialogBase("ShareDialog") {
    // The newest dialog takes over the shared pointer.
    instance = this;
    DragTipsText = BuildCard(kCard, TextByKey("down_5"), "DragTipsText");
    Panel& card = *BackImage();

    // The picture, its four corners (each a drop target named after its piece's corner)
    // with the cover that hides it and the quarter a placed piece shows.
    ShareImage = card.Add<Image>("ShareImage");
    ShareImage->SetSize(kPicture);
    ShareImage->SetPreserveAspect(false);
    ShareImage->SetPosition({0, kBoardY});
    for (int i = 0; i < 4; ++i) {
        // The name is more than a label: TryPlace compares it with the dropped piece's type, so it
        // must stay the PuzzleTypeName of the same index.
        auto* corner = ShareImage->Add<Node>(PuzzleTypeName(TypeAt(i)));
        corner->SetSize(kQuarter);
        corner->SetPosition(CornerOffset(i));
        auto* cover = corner->Add<Panel>("Cover", kQuarter - Vec2{6, 6}, Color::Rgb(0x2B3F73), 16);
        cover->SetBorder(Color::Rgb(0xFFF8EC, 0.6f), 3);
        cover->Add<Label>("Text", "?", look::Text(72, Color::White(), FontWeight::Black))->SetSize({120, 120});
        Covers[i] = cover;
        PuzzlePictures[i] = AddQuarter(*corner, "PuzzleImage", i);
        PuzzleImages[i] = PuzzlePictures[i]->Parent();
        // Covers stay visible until the last piece is in, so a placed quarter has to be ordered
        // above its cover to be seen.
        PuzzleImages[i]->SetOrder(2);
    }

    // The pieces, in a tray under the picture.
    auto* tray = m_tray = card.Add<Node>("Pieces");
    tray->SetSize({kCard.x, 360});
    tray->SetOrder(5);
    for (int i = 0; i < 4; ++i) {
        auto* piece = tray->Add<SharePuzzle>(TypeAt(i), kQuarter);
        piece->SetScale(kPieceScale);
        piece->SetOrder(10);
        // A tinted back, so a piece shows even without its picture.
        piece->Add<Panel>("Back", kQuarter, Color::Rgb(0x2B3F73));
        PiecePictures[i] = AddQuarter(*piece, "Picture", i);
        auto* frame = piece->Add<Panel>("Frame", kQuarter, Color::Clear());
        frame->SetBorder(Color::White(), 5);
        // Homes form a 2 x 2 grid: piece 0 at (-118, -70), piece 3 at (118, -230). The spacing of
        // 236 by 160 leaves 26 between the shrunk pieces sideways and about 16 between the rows.
        m_pieceHomes[i] = {(i % 2 == 0 ? -1.0f : 1.0f) * 118, kTrayY + (i < 2 ? 1.0f : -1.0f) * 80};
        piece->SetPosition(m_pieceHomes[i]);
        // A drop is checked against the corners, and its result tells the piece whether it was
        // taken. The click set below skips that check and puts the piece straight into its own
        // corner.
        piece->OnDrop = [this](SharePuzzle& p, Vec2 at) { return TryPlace(p, at); };
        piece->SetOnClick([this, piece] { Place(*piece); });
        PuzzleObjects[i] = piece;
    }
    m_keysText = AddDialogText(card, "KeysText", TextByKey("down_11"), {600, 60}, {0, -345}, 24, FontWeight::Regular);

    BottomPart = card.Add<Node>("BottomPart");
    BottomPart->SetSize({kCard.x, 120});
    BottomPart->SetPosition({0, -470});
    ShareButton = AddDialogButton(*BottomPart, "ShareButton", "🔗 " + TextByKey("down_6"), ButtonLook::Mint,
                                  {270, 104}, {-145, 0}, [this] { OnClickBtShare(); }, "ShareText");
    DownloadButton = AddDialogButton(*BottomPart, "DownloadButton", "⬇ " + TextByKey("down_7"), ButtonLook::Gold,
                                     {270, 104}, {145, 0}, [this] { OnClickBtnSave(); }, "DownloadText");

    CloseBtn = AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    // Both resting places are read before anything can slide, because OnShown and OnClickBg work
    // from these values and not from the current positions.
    CloseBtnLocalPos = CloseBtn->Position();
    BottomGoLocalPos = BottomPart->Position();

    // A tap on the backdrop slides the close button and the button bar away (and back).
    // Twice the canvas, so the press look's small shrink never pulls the canvas edge out.
    auto* bg = PanelImage()->Add<Button>("BtBg", Vec2{1440, 2560});
    bg->SetOnClick([this] { OnClickBg(); });

    TipImage = card.Add<Panel>("TipImage", Vec2{620, 120}, Color::Rgb(0x121A30, 0.94f), 24);
    TipImage->SetPosition({0, -330});
    // The tip is ordered above the tray at 5, and the offer panel at 40 above the tip.
    TipImage->SetOrder(30);
    TipText = TipImage->Add<Label>("TipText", "", look::Text(30, Color::White(), FontWeight::Bold));
    TipText->SetSize({580, 100});
    TipText->SetWrap(true);
    TipText->SetBestFit(18);

    // The offer of a video to save the picture.
    PicPanel = card.Add<Panel>("PicPanel", Vec2{600, 520}, look::kCream, 30);
    PicPanel->SetBorder(look::kInk, 4);
    PicPanel->SetPosition({0, -40});
    PicPanel->SetOrder(40);
    PicPanel->SetBlocksInput(true);
    PanelTitleText = AddDialogText(*PicPanel, "PanelTitleText", TextByKey("down_1"), {520, 80}, {0, 180}, 42,
                                   FontWeight::Black);
    PanelTipText = AddDialogText(*PicPanel, "PanelTipText", TextByKey("down_2"), {520, 160}, {0, 50}, 32);
    AddDialogButton(*PicPanel, "BtWatch", "▶ " + TextByKey("down_7"), ButtonLook::Gold, {320, 104}, {0, -150},
                    [this] { OnClickWath(); });
    AddDialogCloseButton(*PicPanel, CloseButtonPosition({600, 520}), [this] { OnClickPanelBtClose(); },
                         "BtPanelClose");
}

ShareDialog::~ShareDialog() {
    // A newer dialog may already have replaced this one, in which case its pointer must be left
    // alone.
    if (instance == this) instance = nullptr;
}

// Undoes a slide left over from the last time the dialog was open, so the close button and the bar
// begin in view.
void ShareDialog::OnShown() {
    DialogBase::OnShown();
    BtnIsHidden = false;
    CloseBtn->SetPosition(CloseBtnLocalPos);
    BottomPart->SetPosition(BottomGoLocalPos);
}

// Prepares a new round from whatever state the last one left. Without a DataManager there is no
// picture to choose, so the dialog does not open at all.
void ShareDialog::Show() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    isClick = false;
    puzzleCount = 4;
    m_leaving = false;
    // Sharing and saving look and act disabled until ShowPuzzleEvent sees the last piece placed.
    for (Button* b : {ShareButton, DownloadButton}) {
        b->SetOpacity(0.5f);
        b->SetEnabled(false);
    }
    CloseBtn->SetVisible(false);
    m_keysText->SetVisible(true);
    TipImage->SetVisible(false);
    PicPanel->SetVisible(false);
    for (int i = 0; i < 4; ++i) {
        PuzzleImages[i]->SetVisible(false);
        Covers[i]->SetVisible(true);
        PuzzleObjects[i]->SetVisible(true);
        PuzzleObjects[i]->SetEnabled(true);
        // Back to the home places first, so the swaps below just reorder these four positions and
        // no two pieces can share one.
        PuzzleObjects[i]->SetPosition(m_pieceHomes[i]);
    }

    // Shuffle the pieces: swap the places of two of them, eight times.
    Random& random = Engine::Instance().GetRandom();
    for (int n = 0; n < 8; ++n) {
        const int a = random.Range(0, 4);
        int b = random.Range(0, 3);
        // b is drawn from three values and moved past a, so the two always differ: with a = 1,
        // draws of 0, 1 and 2 give 0, 2 and 3.
        if (b >= a) ++b;
        // Positions are swapped, not array entries, so PuzzleObjects[i] keeps its type and its
        // picture quarter wherever it lies.
        const Vec2 pa = PuzzleObjects[a]->Position();
        PuzzleObjects[a]->SetPosition(PuzzleObjects[b]->Position());
        PuzzleObjects[b]->SetPosition(pa);
    }

    TipText->SetText(TextByKey("down_4"));
    PanelTitleText->SetText(TextByKey("down_1"));
    PanelTipText->SetText(TextByKey("down_2"));
    if (Label* t = ButtonText(*ShareButton, "ShareText")) t->SetText("🔗 " + TextByKey("down_6"));
    if (Label* t = ButtonText(*DownloadButton, "DownloadText")) t->SetText("⬇ " + TextByKey("down_7"));
    DragTipsText->SetText(TextByKey("down_5"));

    ShowAtOnce();
    BackImage()->SetScale(0.0f);
    // The close button appears only when the two-second growth has finished. OnKey looks at its
    // visibility too, so the back key cannot leave the dialog before then.
    Play(ScaleTo(*BackImage(), 1.0f, 2.0).SetEase(Ease::OutBack).OnComplete([this] { CloseBtn->SetVisible(true); }));

    // The picture of the chapter just finished.
    m_picture = dm->GetShareBgById(dm->GetCurrentChapter() - 1);
    ShareImage->SetPicture(m_picture);
    for (int i = 0; i < 4; ++i) {
        PuzzlePictures[i]->SetPicture(m_picture);
        PiecePictures[i]->SetPicture(m_picture);
    }
    // A missing picture is logged but does not stop the game: the puzzle can still be solved, and
    // OnClickBtnSave refuses later.
    if (m_picture.empty() || !fs::is_regular_file(PicturePath()))
        LogWarning(kTag, "the share picture \"" + m_picture + "\" is missing; the puzzle shows blank pieces");

    // Where a saved picture goes: the pictures folder, else the game's data folder.
    fs::path folder = SdkManager::Instance().GetAlbumPath();
    if (folder.empty()) folder = Engine::Instance().DataDir();
    LogInfo(kTag, "destionation=" + folder.string());
    std::error_code ec;
    // The error code form does not throw on a file system error. A folder that could not be made
    // is noticed again by the writability check when the player wants to save.
    fs::create_directories(folder, ec);
    if (ec) LogWarning(kTag, "cannot create " + folder.string() + ": " + ec.message());
    // Set once per Show, so the existence check, the write after the video and the tips all speak
    // of the same file.
    m_savePath = SharePicturePath(folder, dm->Settings().PackageId, dm->GetCurrentChapter() - 1).string();
    LogInfo(kTag, "m_savePath=" + m_savePath);
}

std::string ShareDialog::PicturePath() const {
    return (Engine::Instance().AssetsDir() / "images" / (m_picture + ".png")).string();
}

// Finds the corner under the drop point and places the piece if the names match. A wrong corner or
// a point outside the picture returns false and changes nothing.
bool ShareDialog::TryPlace(SharePuzzle& piece, Vec2 worldPoint) {
    for (const auto& child : ShareImage->Children()) {
        Node* corner = child.get();
        if (!corner->ContainsWorldPoint(worldPoint)) continue;
        if (corner->Name() != PuzzleTypeName(piece.type)) return false;
        Place(piece);
        return true;
    }
    return false;
}

void ShareDialog::Place(SharePuzzle& piece) {
    // A placed piece is hidden, so this test keeps the same piece from being counted twice, for
    // instance by a key press after a click.
    if (!piece.Visible() || !Visible()) return;
    piece.SetVisible(false);
    ShowPuzzleEvent(static_cast<int>(piece.type));
}

// Reveals one quarter and finishes the puzzle on the fourth. The type must be 1 to 4, as it
// becomes an index; puzzleCount goes 4, 3, 2, 1, 0, and all but the last call return early.
void ShareDialog::ShowPuzzleEvent(int type) {
    if (type < 1 || type > 4 || puzzleCount <= 0) return;
    --puzzleCount;
    PuzzleImages[type - 1]->SetVisible(true);
    if (puzzleCount > 0) return;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::PuzzleSuccess);
    for (Node* cover : Covers) cover->SetVisible(false);
    for (Button* b : {ShareButton, DownloadButton}) {
        b->SetOpacity(1.0f);
        b->SetEnabled(true);
    }
    // From here OnKey sends keys to the whole card instead of the tray, and the share and save
    // handlers stop returning early.
    isClick = true;
    m_keysText->SetVisible(false);
    // The focus in the tray has no more use once every piece is placed.
    if (m_pieceKeys) m_pieceKeys->Clear();
}

void ShareDialog::OnClickBtShare() {
    if (!isClick || m_leaving) return;
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // Set before the share starts, so a second tap or the close button cannot begin another scene
    // change while the answer is pending.
    m_leaving = true;
    SdkManager& sdk = SdkManager::Instance();
    sdk.LogEvent("level:click:share");
    const std::string url = sdk.GetShareLink(std::to_string(dm->GetShareId()));
    // The callback captures nothing from the dialog, so it does not depend on the dialog still
    // being there. The task counts only on success, while the level screen is loaded either way.
    sdk.FBShareLink(url, [](bool ok) {
        if (ok) EnumEventSystem::SendEvent(TaskEvent::TaskDone, EventArgs{Arg(TaskKind::ExtraShareFacebook)});
        Engine::Instance().Scenes().Load("Main");
    });
}

// Goes through everything that could make saving pointless and opens the video offer only if all
// of it passes. Each failed check ends in a tip, and nothing is written here.
void ShareDialog::OnClickBtnSave() {
    if (!isClick) return;
    SdkManager::Instance().LogEvent("level:click:download");
    // A desktop asks for no storage permission; what stands for it is whether the
    // folder takes files at all, checked before the player spends a video.
    const fs::path target(m_savePath);
    std::error_code ec;
    // The parent folder is tested because the file itself normally does not exist yet. access()
    // returns 0 when writing is permitted.
    const bool writable =
        fs::is_directory(target.parent_path(), ec) && ::access(target.parent_path().c_str(), W_OK) == 0;
    LogInfo("ShareDown Log", std::string("writeFlag=") + (writable ? "True" : "False"));
    LogInfo("ShareDown Log", "readFlag=True");
    if (!writable) {
        LogWarning(kTag, "cannot save into " + target.parent_path().string() + ": it does not take files");
        FlashTip(TextByKey("down_9"));
        return;
    }
    LogInfo("ShareDown Log", "permission is ok.");
    // A picture saved earlier is reported with its path, so the player is not asked to watch a
    // video for a file that is already there.
    if (fs::exists(target, ec)) {
        LogInfo("ShareDown Log", "file is exist.");
        FlashTip(TextByKey("down_10") + m_savePath);
        return;
    }
    if (!fs::is_regular_file(PicturePath(), ec)) {
        LogWarning(kTag, "the share picture \"" + m_picture + "\" is missing; nothing to save");
        FlashTip(TextByKey("down_8"));
        return;
    }
    // Removes a tip that may still be showing from an earlier try before the offer opens.
    TipImage->SetVisible(false);
    PicPanel->SetVisible(true);
}

void ShareDialog::OnClickPanelBtClose() {
    PlayClick();
    PicPanel->SetVisible(false);
}

// Starts the reward video and leaves the saving to its callback. A false return means no video
// started, so the player is told and the offer panel stays open for another try.
void ShareDialog::OnClickWath() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    const bool started = dm->ShowRewardVideo(VideoType::DownPicture, [this] {
        PicPanel->SetVisible(false);
        // The earlier checks may no longer hold after the video, so each outcome is handled again
        // here. The album is refreshed only when a new file was written.
        switch (SaveSharePicture(PicturePath(), m_savePath)) {
            case SaveOutcome::Saved:
                SdkManager::Instance().RefreshAlbum(m_savePath);
                FlashTip(TextByKey("down_10") + m_savePath);
                break;
            case SaveOutcome::AlreadyThere: FlashTip(TextByKey("down_10") + m_savePath); break;
            case SaveOutcome::MissingPicture: FlashTip(TextByKey("down_8")); break;
            case SaveOutcome::WriteFailed: FlashTip(TextByKey("down_9")); break;
        }
    });
    if (!started) SayNoVideo(*this);
}

void ShareDialog::FlashTip(const std::string& text) {
    TipText->SetText(text);
    TipImage->SetVisible(true);
    // Every tip gets its own number, and its timer hides the tip only if no newer one has come.
    // With tips at 0 s and 1.5 s, the first timer finds a newer number at 2 s and does nothing;
    // the second hides the tip at 3.5 s.
    const int serial = ++m_tipSerial;
    GetRoutines().After(kTipSeconds, [this, serial] {
        if (serial == m_tipSerial) HideTipImage();
    });
}

void ShareDialog::HideTipImage() { TipImage->SetVisible(false); }

// Toggles between the bare picture and the full controls. Targets are worked out from the saved
// resting places, so quick repeated taps cannot make the controls drift.
void ShareDialog::OnClickBg() {
    HideTipImage();
    BtnIsHidden = !BtnIsHidden;
    // Hiding moves the close button 200 to the left and the bottom bar 200 down; showing returns
    // both to their saved places.
    const Vec2 closeTo = BtnIsHidden ? CloseBtnLocalPos - Vec2{200, 0} : CloseBtnLocalPos;
    const Vec2 barTo = BtnIsHidden ? BottomGoLocalPos - Vec2{0, 200} : BottomGoLocalPos;
    Play(MoveTo(*CloseBtn, closeTo, kSlideSeconds));
    Play(MoveTo(*BottomPart, barTo, kSlideSeconds));
    // Copied so that the timer acts on the state this tap chose, even if another tap has changed
    // BtnIsHidden by then. The banner follows after the slide time.
    const bool hidden = BtnIsHidden;
    GetRoutines().After(kSlideSeconds, [hidden] {
        if (hidden)
            SdkManager::Instance().HideAdBanner();
        else
            SdkManager::Instance().ShowAdBanner();
    });
}

void ShareDialog::OnClickBtClose() {
    // Also covers a share in progress, whose callback loads the level screen itself.
    if (m_leaving) return;
    m_leaving = true;
    PlayClick();
    Engine::Instance().Scenes().Load("Main");
}

// Handles keys while the dialog is visible and reports every one as used, including those that had
// no effect, so none is passed on from here.
bool ShareDialog::OnKey(SDL_Keycode key) {
    if (!Visible()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        // The video offer closes first, then the dialog (once its close button shows).
        if (PicPanel->Visible())
            OnClickPanelBtClose();
        else if (CloseBtn->EffectivelyVisible())
            OnClickBtClose();
        return true;
    }
    if (!isClick) {
        // Made on the first key press, so without keyboard use there is no focus object, and the
        // code that uses it has to test for null.
        if (!m_pieceKeys) m_pieceKeys = std::make_unique<ButtonFocus>(*m_tray);
        if (key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN) {
            // During the puzzle an arrow key puts the focused piece into its corner; other keys go
            // to the focus object. With no piece focused the cast gives null and the arrow is
            // simply used up.
            if (auto* piece = dynamic_cast<SharePuzzle*>(m_pieceKeys->Focused())) Place(*piece);
            return true;
        }
        m_pieceKeys->OnKey(key);
        return true;
    }
    // Once the puzzle is solved, a second focus object covers the whole card, so the keys reach
    // the share, save and close buttons.
    if (!m_keys) m_keys = std::make_unique<ButtonFocus>(*BackImage());
    m_keys->OnKey(key);
    return true;
}

void ShareDialog::OnFrame(double dt) {
    DialogBase::OnFrame(dt);
    // Either pointer is null until its first key press, hence the test in the loop.
    for (ButtonFocus* keys : {m_pieceKeys.get(), m_keys.get()})
        if (keys) keys->Update();
}

void ShareDialog::Hide() {
    DialogBase::Hide();
    // Clears both focus objects, so reopening the dialog does not start with a button still
    // focused from the last time.
    for (ButtonFocus* keys : {m_pieceKeys.get(), m_keys.get()})
        if (keys) keys->Clear();
}

}  // namespace reel
