#pragma once

#include <array>

#include "gameui/DialogBase.h"

namespace engine {
class Image;
class Label;
class ScrollList;
}  // namespace engine

namespace reel {

// One answered question of a chapter: its picture or tip, the right answer and the
// wrong choices.
class CollectQuestionItem : public engine::Node {
public:
    static constexpr engine::Vec2 kSize{580, 150};

    explicit CollectQuestionItem(std::string name);
    const char* TypeName() const override { return "CollectQuestionItem"; }

    void InitWithData(int chapter, int level, int order);

private:
    engine::Label* m_levelText;
    engine::Label* m_questionText;
    engine::Image* m_questionImage;
    engine::Label* m_rightText;
    engine::Label* m_wrongText;
};

// The questions of one chapter that the player has answered, in ladder order.
class CollectQuestionPanel : public DialogBase {
public:
    CollectQuestionPanel();
    const char* TypeName() const override { return "CollectQuestionPanel"; }

    void InitWithData(int chapterId);
    void OnClickClose();

private:
    engine::Label* m_titleText;
    engine::Label* m_emptyText;
    engine::ScrollList* m_list;
    std::array<CollectQuestionItem*, 12> m_items{};
};

}  // namespace reel
