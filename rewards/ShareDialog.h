#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Image;
class Label;
class Node;
class Panel;
}  // namespace engine

namespace reel {

class ButtonFocus;
class SharePuzzle;

// After a chapter: the chapter's picture as a jigsaw of four quarters to drag into their
// corners (Tab rings a piece, Return or an arrow key puts it in place). Once complete the
// player may share a link to the game's web page, or save the picture into the desktop's
// pictures folder after a video. Sharing and closing go on to the next level.
class ShareDialog : public DialogBase {
public:
    static ShareDialog* instance;

    ShareDialog();
    ~ShareDialog() override;
    const char* TypeName() const override { return "ShareDialog"; }

    void Show();
    void OnClickBtClose();
    // A piece went into its corner: that quarter shows; the fourth completes the picture.
    void ShowPuzzleEvent(int type);
    void OnClickBtShare();
    void OnClickBtnSave();
    void HideTipImage();
    void OnClickBg();
    void OnClickPanelBtClose();
    void OnClickWath();

    bool OnKey(SDL_Keycode key) override;
    void OnShown() override;
    void OnFrame(double dt) override;
    void Hide() override;

    bool IsComplete() const { return isClick; }
    int PiecesLeft() const { return puzzleCount; }
    const std::string& SavePath() const { return m_savePath; }

private:
    // Takes the piece when it was dropped (or sent by key) onto its own corner.
    bool TryPlace(SharePuzzle& piece, engine::Vec2 worldPoint);
    void Place(SharePuzzle& piece);
    // The notice strip for 2 s: "saved", or why saving is not possible.
    void FlashTip(const std::string& text);
    std::string PicturePath() const;

    engine::Button* CloseBtn = nullptr;
    engine::Image* ShareImage = nullptr;  // the picture; its corner targets hold the covers
    std::array<engine::Node*, 4> Covers{};
    engine::Label* DragTipsText = nullptr;
    engine::Panel* TipImage = nullptr;
    engine::Label* TipText = nullptr;
    std::array<engine::Node*, 4> PuzzleImages{};
    std::array<engine::Image*, 4> PuzzlePictures{};
    std::array<SharePuzzle*, 4> PuzzleObjects{};
    std::array<engine::Image*, 4> PiecePictures{};
    std::array<engine::Vec2, 4> m_pieceHomes{};
    engine::Node* BottomPart = nullptr;
    engine::Button* ShareButton = nullptr;
    engine::Button* DownloadButton = nullptr;
    engine::Panel* PicPanel = nullptr;
    engine::Label* PanelTitleText = nullptr;
    engine::Label* PanelTipText = nullptr;

    bool BtnIsHidden = false;
    engine::Vec2 CloseBtnLocalPos;
    engine::Vec2 BottomGoLocalPos;
    std::string m_savePath;
    std::string m_picture;  // the share picture's name
    bool isClick = false;
    int puzzleCount = 4;
    bool m_leaving = false;  // a share or close is on its way to the next scene
    int m_tipSerial = 0;     // the notice's latest showing, so an older timer leaves it be
    // The Tab rings, this dialog's own so the arrow keys can reach the ringed piece: over
    // the pieces while the puzzle is open, then over the card's buttons.
    std::unique_ptr<ButtonFocus> m_pieceKeys;
    std::unique_ptr<ButtonFocus> m_keys;
    engine::Node* m_tray = nullptr;
    engine::Label* m_keysText = nullptr;  // how to play by keys, until the picture is whole
};

}  // namespace reel
