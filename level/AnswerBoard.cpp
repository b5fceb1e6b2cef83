#include "level/AnswerBoard.h"

#include <algorithm>

#include "core/DataManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "level/AnswerItem.h"
#include "level/BoardHost.h"

namespace reel {

using namespace engine;

AnswerBoard* AnswerBoard::instance = nullptr;

namespace {
// Where the four buttons stand in the scene; two- and three-answer questions use
// their own rows, evenly spaced, so every count gets rows at least a button apart
// (92.8 units shown).
constexpr Vec2 kScenePlaces[AnswerBoard::kButtons] = {{0, 360}, {0, 250}, {0, 140}, {0, 30}};
constexpr Vec2 kTwoPlaces[2] = {{0, 300}, {0, 160}};
constexpr Vec2 kThreePlaces[3] = {{0, 347}, {0, 236}, {0, 125}};
constexpr float kShownScale = 0.8f;
}  // namespace

AnswerBoard::AnswerBoard() : Node("AnswerBoard") {
    instance = this;
    SetSize({600, 460});
    for (int i = 0; i < kButtons; ++i) {
        m_answerList[i] = Add<AnswerItem>("AnswerItem" + std::to_string(i + 1));
        m_answerList[i]->SetPosition(kScenePlaces[i]);
        m_answerList[i]->SetOrder(5);
        m_answerList[i]->SetScale(kShownScale);
    }
}

AnswerBoard::~AnswerBoard() {
    if (instance == this) instance = nullptr;
}

void AnswerBoard::Show(float fDelayTime, int nOrder, bool isReply) {
    // Looked up afresh each time: a catalogue update may replace the records.
    const LevelItem* record = BoardHost::instance ? BoardHost::instance->CurrentQuestion(nOrder) : nullptr;
    if (!record) {
        for (AnswerItem* item : m_answerList) item->SetVisible(false);
        return;
    }
    const int n = std::min<int>(kButtons, static_cast<int>(record->Answer.size()));
    // A replay of the same question keeps the places; any other question (a new one,
    // or a retry that returns to another) is laid out for its own number of answers.
    const bool keepPlaces = isReply && record->ID == m_laidOutId;
    isReply = keepPlaces;
    if (!keepPlaces) {
        if (const Vec2* places = RowPlaces(n))
            for (int a = 0; a < n; ++a) m_answerList[a]->SetPosition(places[a]);
        m_laidOutId = record->ID;
    }
    Random& random = Engine::Instance().GetRandom();
    Tween sequence = Tween::Sequence().SetGuard(LifeToken()).SetId("AnswerBoard.show");
    KillTweens("AnswerBoard.show");
    for (int a = 0; a < kButtons; ++a) {
        AnswerItem* item = m_answerList[a];
        if (a >= n) {
            item->SetVisible(false);
            continue;
        }
        item->SetVisible(true);
        item->Init(record->Answer[a], a == 0);
        item->SetScale(0.0f);
        sequence.Insert(fDelayTime, ScaleTo(*item, 0.95f, 0.4));
        sequence.Insert(fDelayTime + 0.4, ScaleTo(*item, kShownScale, 0.2).SetEase(Ease::InOutCubic));
        if (!isReply) {
            // A new question puts the right answer at a random place.
            AnswerItem* other = m_answerList[random.Range(0, n)];
            const Vec2 p = item->Position();
            item->SetPosition(other->Position());
            other->SetPosition(p);
        }
    }
    Play(sequence);
    RefreshKeyNumbers();
}

const Vec2* AnswerBoard::RowPlaces(int n) {
    switch (n) {
        case 2: return kTwoPlaces;
        case 3: return kThreePlaces;
        case 4: return kScenePlaces;
        default: return nullptr;
    }
}

std::vector<AnswerItem*> AnswerBoard::InScreenOrder() const {
    std::vector<AnswerItem*> shown;
    for (AnswerItem* item : m_answerList)
        if (item->Visible()) shown.push_back(item);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const AnswerItem* a, const AnswerItem* b) { return a->Position().y > b->Position().y; });
    return shown;
}

bool AnswerBoard::PressByKey(int number) {
    m_keysUsed = true;
    RefreshKeyNumbers();
    const std::vector<AnswerItem*> shown = InScreenOrder();
    if (number < 1 || number > static_cast<int>(shown.size())) return false;
    AnswerItem* item = shown[number - 1];
    if (!item->BtSelf()->Interactable()) return false;
    item->OnClickBtAnswer();
    return true;
}

void AnswerBoard::RefreshKeyNumbers() {
    const std::vector<AnswerItem*> shown = InScreenOrder();
    for (AnswerItem* item : m_answerList) item->ShowKeyNumber(0);
    if (!m_keysUsed) return;
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i]->ShowKeyNumber(static_cast<int>(i) + 1);
}

void AnswerBoard::RefreshAnswerShow() {
    for (AnswerItem* item : m_answerList) item->RefreshAnswerButtonShow();
}

void AnswerBoard::Hint(std::function<void()> end, bool isRight) {
    // Once the board is judged (or time ran out) no prop acts on it until the next
    // question; nothing is spent either.
    if (BoardHost::instance && !BoardHost::instance->CanJudge()) return;
    // The prop and the answer it gives are one change on disk.
    KeyValueStore::Transaction transaction(Engine::Instance().Store());
    for (AnswerItem* item : m_answerList) {
        if (item->Visible() && item->BtSelf()->Interactable() && item->CanHint(isRight)) {
            item->HintSelf(std::move(end), isRight);
            return;
        }
    }
}

bool AnswerBoard::HintInChallenge(std::function<void()> end) {
    if (BoardHost::instance && !BoardHost::instance->CanJudge()) return false;
    for (AnswerItem* item : m_answerList) {
        if (item->Visible() && item->BtSelf()->Interactable() && item->IsRight() && item->CanHint(true)) {
            return item->HintSelfInChallenge(std::move(end));
        }
    }
    return false;
}

void AnswerBoard::SetAllAnswerClock() {
    for (AnswerItem* item : m_answerList) item->SetBtEnable(false);
}

void AnswerBoard::SetAllWrongDark() {
    for (AnswerItem* item : m_answerList)
        if (item->Visible()) item->SetItemDark();
}

void AnswerBoard::SetInGuide(bool isInGuide) {
    for (AnswerItem* item : m_answerList) item->SetInGuide(false);
    if (!isInGuide) return;
    for (AnswerItem* item : m_answerList)
        if (item->Visible() && item->IsRight()) {
            item->SetInGuide(true);
            return;
        }
}

}  // namespace reel
