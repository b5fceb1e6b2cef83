/*
 * Lists the answered questions of one chapter in a scrolling dialog. The panel builds its twelve
 * rows once in the constructor and refills those same rows each time InitWithData is called, so a
 * row can still carry text from an earlier chapter until it is filled again. The panel decides
 * from the player's current position which rows count as answered, and each row then looks up its
 * own question and hides itself when there is none. The empty text appears when no row is left
 * visible.
 */
#include "rewards/CollectQuestionPanel.h"

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "gameui/DialogWidgets.h"
#include "gameui/FitLabel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{660, 1040};
}  // namespace

CollectQuestionItem::CollectQuestionItem(std::string name) : Node(std::move(name)) {
    SetSize(kSize);
    auto* back = Add<Panel>("Back", kSize, Color::White(), 20);
    back->SetBorder(Color::Rgb(0xD9C9A6), 3);
    m_levelText = Add<Label>("LevelText", "", look::Text(26, Color::Rgb(0x4A5372), FontWeight::Black));
    m_levelText->SetSize({60, 36});
    m_levelText->SetPosition({250, 52});
    m_questionImage = Add<Image>("QuestionImage");
    m_questionImage->SetSize({170, 117});
    m_questionImage->SetPosition({-175, -8});
    // The tip shares the place of the picture, because a question shows only one of the two.
    m_questionText =
        AddFitLabel(*this, "QuestionText", {170, 120}, {-175, -8}, {.size = 20, .color = look::kInk, .wrap = true});
    // The answer in dark green with a tick, the wrong ones in dark red with a cross:
    // the words and marks carry the meaning, the colours only help.
    m_rightText = AddFitLabel(*this, "RightText", {320, 50}, {120, 30},
                              {.size = 30, .color = Color::Rgb(0x1F6B45), .weight = FontWeight::Black, .wrap = true});
    m_wrongText = AddFitLabel(*this, "WrongText", {320, 60}, {120, -34},
                              {.size = 22, .color = Color::Rgb(0x8A2533), .wrap = true});
}

// Visibility is this method's result as well as its display state: a question without data hides
// the row, and the panel reads that back to count what is shown.
void CollectQuestionItem::InitWithData(int chapter, int level, int order) {
    DataManager* dm = DataManager::instance;
    const LevelItem* item = dm ? dm->GetLevelData(chapter, level, order) : nullptr;
    SetVisible(item != nullptr);
    if (!item) return;
    m_levelText->SetText(std::to_string(level) + "_" + std::to_string(order));
    const bool picture = !item->ImageTips.empty();
    m_questionImage->SetVisible(picture);
    // The text is emptied for a picture question, since the reused row may still hold the tip of
    // another one.
    m_questionText->SetText(picture ? "" : item->Tips);
    if (picture) dm->LoadLevelImage(item->ImageTips, m_questionImage, {}, {});
    // The first answer is the right one and the rest are wrong choices: {A, B, C} gives "✅ A" here
    // and "❌ B; C" below.
    m_rightText->SetText(item->Answer.empty() ? "" : "✅ " + item->Answer.front());
    std::string wrong;
    for (std::size_t i = 1; i < item->Answer.size(); ++i) wrong += (wrong.empty() ? "" : "; ") + item->Answer[i];
    m_wrongText->SetText(wrong.empty() ? "" : "❌ " + wrong);
}

CollectQuestionPanel::CollectQuestionPanel() : DialogBase("CollectQuestionPanel") {
    m_titleText = BuildCard(kCard, TextById(71), "TitleText");
    Panel& card = *BackImage();
    m_list = card.Add<ScrollList>("QuestionList", Vec2{600, 880});
    m_list->SetPosition({0, -30});
    m_list->SetClipsChildren(true);
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i] = m_list->Content()->Add<CollectQuestionItem>("CollectQuestionItem" + std::to_string(i + 1));
    m_emptyText = AddDialogText(card, "TextEmpty", TextByKey("collect_8"), {520, 100}, {0, 0}, 34);
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickClose(); });
}

// Without the data manager the dialog does not open at all.
void CollectQuestionPanel::InitWithData(int chapterId) {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    m_titleText->SetText(TextById(71) + std::to_string(chapterId));
    const int chapter = dm->GetCurrentChapter();
    const int level = dm->GetCurrentLevel();
    const int order = dm->GetCurrentOrder();
    int shown = 0;
    for (int l = 1; l <= 4; ++l) {
        for (int o = 1; o <= 3; ++o) {
            // Four levels of three questions map onto the twelve rows: level 2, order 3 gives (2 -
            // 1) * 3 + 3 - 1 = 5, the sixth row.
            CollectQuestionItem* row = m_items[static_cast<std::size_t>((l - 1) * 3 + o - 1)];
            // Earlier chapters count in full, the current one up to and including the current
            // order. At level 2, order 1, the rows 1_1 to 1_3 and 2_1 qualify; with order 0
            // nothing of the current level does.
            const bool answered = chapterId < chapter || (chapterId == chapter && (l < level || (l == level && order > 0 && o <= order)));
            if (answered) row->InitWithData(chapterId, l, o);
            // An unanswered row was not refilled and may still be visible from the last chapter,
            // so both conditions are needed.
            row->SetVisible(answered && row->Visible());
            if (row->Visible()) ++shown;
        }
    }
    m_emptyText->SetVisible(shown == 0);
    m_list->LayoutVertical(12, 8);
    m_list->SetScrollOffset(0);
    ShowPanelEvent();
}

void CollectQuestionPanel::OnClickClose() {
    PlayClick();
    Hide();
}

}  // namespace reel
