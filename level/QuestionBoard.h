#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
class Image;
class Label;
class Panel;
}  // namespace engine

namespace reel {

class ShowImagePanel;

// The upper half of the level screen: the question's picture with its tip (or a
// text-only question in large type), the right/wrong banner and the enlarged view.
class QuestionBoard : public engine::Node {
public:
    static QuestionBoard* instance;

    explicit QuestionBoard(ShowImagePanel* panel);
    ~QuestionBoard() override;
    const char* TypeName() const override { return "QuestionBoard"; }

    void Show(float fDelay, int nOrder);
    void InitTips();
    void ShowStates(bool bTrue);
    void HideStates();
    // The wrong banner saying that the time ran out.
    void ShowTimeUp();
    void RefreshQuestionTheme();
    void SetInGuide(bool isInGuide);
    void OnClickBigImageButton();
    ShowImagePanel* ImagePanel() const { return m_ShowImagePanel; }
    // Where the board sits in its parent for a question with a picture and for a
    // text-only one (a screen with buttons above the board lowers it).
    void SetPlaces(engine::Vec2 picture, engine::Vec2 textOnly);

    void OnCreated() override;

    // Decorates a text-only question with a coloured "Tip:" label.
    bool IsShowTips = false;

private:
    engine::Panel* m_imgBack;
    engine::Button* m_btBigImage;
    engine::Panel* m_imageFrame;
    engine::Label* m_spriteNet;
    engine::Image* m_imageTips;
    engine::Label* m_textNet;
    engine::Panel* m_tipsImage;
    engine::Label* m_textTips;
    engine::Label* m_textTips2;
    engine::Node* m_bigImageObject;
    engine::Panel* m_imgStates;
    engine::Label* m_textStates;
    ShowImagePanel* m_ShowImagePanel;
    engine::Vec2 m_imageTipsLocalPos;
    engine::Vec2 m_picturePlace;
    engine::Vec2 m_textOnlyPlace;
    int m_nOrder = 1;
    int m_showSerial = 0;
};

}  // namespace reel
