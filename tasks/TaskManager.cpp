/*
 * Keeps the day's task state in the key-value store and moves it on as events come in: one normal
 * task at a time with its tiers, an extra task, and stars that raise the gift level. TaskDone
 * events reach HandleTaskDone, which counts progress and marks tiers Done; HandleTaskReward turns
 * them to Got and goes on to the next task once the whole list is collected. AddStar raises the
 * gift level and brings in the extra task. The setters write to the store at once, while
 * currentTaskList and currentExtraTask are working copies that LoadData rebuilds. Start has to run
 * before events are heard, and it settles whether the stored day goes on.
 */
#include "tasks/TaskManager.h"

#include <algorithm>
#include <cstdlib>

#include "core/CalendarDay.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "services/SdkManager.h"
#include "tasks/TaskDialog.h"

namespace reel {

namespace {

constexpr const char* kTag = "TaskManager";
// These names are part of the saved data: under a renamed key the getter returns its default and
// the player's earlier value is no longer found.
constexpr const char* kGiftCycle = "Task_GiftCycle";
constexpr const char* kGiftLevel = "Task_CurrentGiftLevel";
constexpr const char* kGiftStatus = "Task_CurrentGiftStatus";
constexpr const char* kStar = "Task_CurrentStar";
constexpr const char* kWillGotGiftLevel = "Task_WillGotGiftLevel";
constexpr const char* kTaskId = "Task_CurrentTaskID";
constexpr const char* kTaskData = "Task_CurrentTaskData";
constexpr const char* kTaskDataContent = "Task_CurrentTaskDataContent";
constexpr const char* kTaskStatus = "Task_CurrentTaskStatus";
constexpr const char* kExtraId = "Task_CurrentExtraID";
constexpr const char* kExtraData = "Task_CurrentExtraData";
constexpr const char* kExtraStatus = "Task_CurrentExtraStatus";

// RefreshTask hands out ids from kFirstTask to kLastTask. kNormalEnd closes the range and is no
// task itself; both handlers turn it away.
constexpr int kFirstTask = static_cast<int>(TaskKind::NormalStart);
constexpr int kLastTask = static_cast<int>(TaskKind::NormalUseProp);
constexpr int kNormalEnd = static_cast<int>(TaskKind::NormalEnd);

engine::KeyValueStore& Store() { return engine::Engine::Instance().Store(); }

// Each write is committed by itself, so the order of setter calls is the order in which the state
// reaches the store. SdkManager gets the same pair.
void WriteInt(const char* key, int value) {
    Store().SetInt(key, value);
    Store().Commit();
    SdkManager::Instance().SavePlayerData(key, value);
}

void WriteString(const char* key, const std::string& value) {
    Store().SetString(key, value);
    Store().Commit();
    SdkManager::Instance().SavePlayerData(key, value);
}

// Counts never wrap, however many diamonds a day brings.
int SaturatingAdd(int a, long long b) {
    // The sum is made in long long, so it cannot overflow before the clamp: 2147483647 + 5 stays
    // 2147483647, and a negative sum becomes 0.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, 0, 2147483647LL));
}

// A streak of 9 makes TaskIcon apply its rules for the streak task; other tasks send 0.
void PostIconRefresh(int newlyDone, int streak) {
    EnumEventSystem::SendEvent(TaskEvent::TaskIconRefresh, {Arg(newlyDone), Arg(streak)});
}
void PostIconRefresh() { EnumEventSystem::SendEvent(TaskEvent::TaskIconRefresh, {Arg(0)}); }
void PostTaskRefresh(int what) { EnumEventSystem::SendEvent(TaskEvent::TaskRefresh, {Arg(what)}); }

// Takes id, cost and rewards from the configuration and leaves the status at its default; callers
// that restore saved state put it in afterwards.
Task TierTask(int id, const TaskReward& tier) {
    Task t;
    t.ID = id;
    t.Cost = tier.Cost;
    t.RewardList = tier.taskRewardItemList;
    return t;
}

}  // namespace

TaskManager* TaskManager::s_instance = nullptr;

// Returns the existing manager if there is one. A configuration that does not load is replaced by
// a default TaskConfig, so the manager exists in either case.
TaskManager* TaskManager::Create() {
    if (s_instance) return s_instance;
    engine::Engine& e = engine::Engine::Instance();
    auto config = TaskConfig::Load(e.AssetsDir() / "config" / "tasks.json");
    auto* manager = e.Scenes().AddPersistent<TaskManager>(config.value_or(TaskConfig{}));
    manager->Start(e.Clock().Now());
    return manager;
}

TaskManager::TaskManager(TaskConfig config) : engine::Node("TaskManager"), m_config(std::move(config)) {
    if (s_instance) engine::LogWarning(kTag, "a second TaskManager replaces the first as the instance");
    s_instance = this;
}

TaskManager::~TaskManager() {
    if (m_listening) EnumEventSystem::UnRegisterEvent(TaskEvent::TaskDone, OnEvent(this, &TaskManager::HandleTaskDone));
    // A later manager may have taken over the instance pointer, so it is cleared only when it
    // still points here.
    if (s_instance == this) s_instance = nullptr;
}

void TaskManager::Start(engine::TimePoint now) {
    IsGot = false;
    // Guards against a second registration when Start is called again, which could count each
    // event twice.
    if (!m_listening) {
        EnumEventSystem::RegisterEvent(TaskEvent::TaskDone, OnEvent(this, &TaskManager::HandleTaskDone));
        m_listening = true;
    }
    CheckGiftCycle(now);
}

// --- The day ---

void TaskManager::CheckGiftCycle(engine::TimePoint now) {
    const CalendarDay today = CalendarDay::Of(now);
    // Empty and unreadable text both give no value here, and both lead to a new day unless an
    // earned box is waiting.
    const auto stored = CalendarDay::Parse(GetTaskGiftCycle());
    // Not later than the stored day (also a clock set back): the same day goes on.
    if (stored && !(today > *stored)) {
        // With a stored day of 5 May and a clock showing 4 May or 5 May, nothing is reset and the
        // saved progress is loaded.
        LoadData();
        return;
    }
    if (GetCurrentGiftLevel() > 0 && GetCurrentGiftStatus() == 1) {
        // A box earned on an earlier day waits to be opened; the day resets when it is.
        LoadData();
        // From here CanGotGift is true and HandleTaskDone counts nothing. The stored day stays the
        // old one, so another start takes this branch again until TaskGiftPanel::InitData opens
        // the box and calls ResetAll.
        SetWillGotGiftLevel(GetCurrentGiftLevel());
        return;
    }
    // An empty text is simply a store without a day yet; the warning is for text that is there but
    // cannot be parsed.
    if (!stored && !GetTaskGiftCycle().empty())
        engine::LogWarning(kTag, "the stored task day \"" + GetTaskGiftCycle() + "\" does not read; starting a new day");
    ResetAll(now);
    LoadData();
}

void TaskManager::CheckIfOpenAfterLogin() {
    // Status 2 means today's box has been opened, and the list no longer comes up by itself.
    if (GetCurrentGiftStatus() > 1) return;
    if (TaskDialog* dialog = TaskDialog::instance; dialog && !dialog->InLevel() && !dialog->Visible()) dialog->Show();
}

void TaskManager::CheckGiftCycle() { CheckGiftCycle(engine::Engine::Instance().Clock().Now()); }

// Writes the start values of a day. LoadData has to follow: currentTaskList still holds the old
// tiers, and the task id of 0 is turned into the first task only there.
void TaskManager::ResetAll(engine::TimePoint now) {
    SetTaskGiftCycle(CalendarDay::Of(now).Text());
    SetCurrentGiftLevel(0);
    SetCurrentGiftStatus(0);
    SetCurrentStar(0);
    SetWillGotGiftLevel(0);
    IsGot = false;
    SetCurrentTaskID(0);
    SetCurrentTaskData(0);
    SetCurrentTaskDataContent("");
    SetCurrentTaskStatus("");
    SetCurrentExtraID(0);
    SetCurrentExtraData(0);
    SetCurrentExtraStatus(0);
    currentExtraTask.reset();
}

void TaskManager::LoadData() {
    // The extra task comes back only if its gift level was reached and a kind was drawn for it.
    if (GetCurrentGiftLevel() >= ExtraGiftLevel && GetCurrentExtraID() > 0) CreateCurrentExtra(GetCurrentExtraID());
    const int id = GetCurrentTaskID();
    // RefreshTask empties the status text and the next counted event fills it again, so an id not
    // found there means a task without saved tiers; it begins again at zero progress.
    if (id == 0 || GetCurrentTaskStatus().find(std::to_string(id)) == std::string::npos) {
        RefreshTask(true);
    } else if (const TaskInfo* info = GetTaskInfo(id)) {
        currentTaskList.clear();
        const std::string cache = GetCurrentTaskStatus();
        // The tiers come from the configuration, and each one then takes its saved state from the
        // cache text.
        for (const TaskReward& tier : info->taskRewardList) {
            Task t = TierTask(id, tier);
            t.LoadCache(cache);
            currentTaskList.push_back(std::move(t));
        }
    }
    PostIconRefresh();
}

// With isInit true the current id is set up again from zero; with false the next id follows. An id
// of 0 becomes the first task either way.
void TaskManager::RefreshTask(bool isInit) {
    // Once the top box has been opened and none is carried over, the day hands out no more tasks.
    if (GetWillGotGiftLevel() == 0 && GetCurrentGiftLevel() == MaxGiftLevel && GetCurrentGiftStatus() == 2) return;
    const int current = GetCurrentTaskID();
    int id = current == 0 ? kFirstTask : current;
    if (current != 0 && !isInit) {
        id = current + 1;
        if (id > kLastTask) return;  // the fifth task is the day's last
    }
    // Progress, counted keys and tier states belong to one task, so they are cleared with the
    // change of id; otherwise the old count would finish tiers of the new task.
    SetCurrentTaskID(id);
    SetCurrentTaskData(0);
    SetCurrentTaskDataContent("");
    SetCurrentTaskStatus("");
    currentTaskList.clear();
    if (const TaskInfo* info = GetTaskInfo(id))
        for (const TaskReward& tier : info->taskRewardList) currentTaskList.push_back(TierTask(id, tier));
}

void TaskManager::CreateCurrentExtra(int curExtraID) {
    const TaskInfo* info = GetTaskInfo(curExtraID);
    // An unknown id or one without tiers leaves currentExtraTask as it was. An extra task uses
    // just its first tier.
    if (!info || info->taskRewardList.empty()) return;
    Task t = TierTask(curExtraID, info->taskRewardList.front());
    t.Desc = info->Desc;
    // The stored number is limited to 0..2 before the cast, so a damaged value such as 7 becomes
    // 2.
    t.Status = static_cast<TaskStatus>(std::clamp(GetCurrentExtraStatus(), 0, 2));
    currentExtraTask = std::move(t);
}

// --- Progress ---

bool TaskManager::Counted(const std::string& key) const {
    // Keys are stored as ";a;b". Closing the text with ";" and searching for the key between two
    // separators matches whole entries only: 1_2_3 is not found in ";11_2_3" or ";1_2_34".
    const std::string content = GetCurrentTaskDataContent() + ";";
    return content.find(";" + key + ";") != std::string::npos;
}

void TaskManager::SaveTierStatus() {
    std::string cache;
    for (const Task& t : currentTaskList) cache += t.ToCache() + ";";
    SetCurrentTaskStatus(cache);
}

void TaskManager::HandleTaskDone(int, const EventArgs& param) {
    // Nothing counts while a box is ready to be opened or while IsGetting is set.
    if (CanGotGift() || param.empty() || IsGetting) return;
    const auto at = [&param](std::size_t i) { return ArgInt(param, i, 0); };
    const int kind = at(0);
    if (kind >= kFirstTask && kind <= kNormalEnd) {
        // Events for any task but the current one are dropped, not saved up for later.
        if (kind != GetCurrentTaskID() || kind == kNormalEnd) return;
        long long count = GetCurrentTaskData();
        int streak = 0;
        // Joins three arguments in a row into one key, so 4, 7 and 2 become "4_7_2".
        const auto dedupKey = [&at](std::size_t from) {
            return std::to_string(at(from)) + "_" + std::to_string(at(from + 1)) + "_" + std::to_string(at(from + 2));
        };
        switch (static_cast<TaskKind>(kind)) {
            case TaskKind::NormalCollectDiamond:
                // The kinds with arguments expect an exact number of them; an event of another
                // size is dropped before anything is written.
                if (param.size() != 2) return;
                // A negative amount adds 0, so this task's progress does not go down.
                count += std::max(at(1), 0);
                break;
            case TaskKind::NormalContinueRight:
                if (param.size() != 5) return;
                // A 0 breaks the streak and the count starts over. The keys already counted stay,
                // so the same one does not count again after the break.
                if (at(1) == 0) {
                    count = 0;
                } else {
                    const std::string key = dedupKey(2);
                    // A repeated key leaves before any setter, so neither progress nor icon
                    // changes.
                    if (Counted(key)) return;
                    SetCurrentTaskDataContent(GetCurrentTaskDataContent() + ";" + key);
                    count += 1;
                }
                // Sent after a break too, so that the icon treats the fallen count as a streak.
                streak = 9;
                break;
            case TaskKind::NormalStart: {
                if (param.size() != 4) return;
                const std::string key = dedupKey(1);
                if (Counted(key)) return;
                SetCurrentTaskDataContent(GetCurrentTaskDataContent() + ";" + key);
                count += 1;
                break;
            }
            default: count += 1; break;
        }
        SetCurrentTaskData(SaturatingAdd(0, count));
        int newlyDone = 0;
        for (Task& t : currentTaskList) {
            // Only tiers in Begin change, so a broken streak takes no finished tier back. One
            // event can finish several: from 5 to 25, the tiers costing 10 and 20 both become
            // Done.
            if (t.Status == TaskStatus::Begin && GetCurrentTaskData() >= t.Cost) {
                t.Status = TaskStatus::Done;
                newlyDone = 1;
            }
        }
        SaveTierStatus();
        PostIconRefresh(newlyDone, streak);
        if (kind == static_cast<int>(TaskKind::NormalCollectDiamond)) PostTaskRefresh(0);
        return;
    }
    if (kind >= static_cast<int>(TaskKind::ExtraStart) && kind <= static_cast<int>(TaskKind::ExtraEnd)) {
        // The extra task counts only while its stored status is Begin and the event names the
        // drawn kind.
        if (!currentExtraTask || GetCurrentExtraStatus() != static_cast<int>(TaskStatus::Begin) ||
            kind != GetCurrentExtraID())
            return;
        long long increment = 1;
        // Spending counts by size, whichever sign it arrives with. The value is widened first
        // because the smallest int has no positive counterpart in int.
        if (kind == static_cast<int>(TaskKind::ExtraSpendDiamond) && param.size() >= 2) increment = std::llabs(static_cast<long long>(at(1)));
        // Compared before the new total is stored. With a cost of 100, 80 counted and an argument
        // of -30, the sum of 110 finishes the task.
        if (currentExtraTask->Status != TaskStatus::Got && GetCurrentExtraData() + increment >= currentExtraTask->Cost)
            currentExtraTask->Status = TaskStatus::Done;
        SetCurrentExtraData(SaturatingAdd(GetCurrentExtraData(), increment));
        SetCurrentExtraStatus(static_cast<int>(currentExtraTask->Status));
        PostIconRefresh();
    }
}

// --- Stars and rewards ---

bool TaskManager::AddStar(int num, engine::Random& random) {
    int stars = SaturatingAdd(GetCurrentStar(), num);
    int level = GetCurrentGiftLevel();
    // Only the next level is looked at, so one call rises by one level at most. At the top,
    // GetGiftInfo limits level + 1 to MaxGiftLevel and returns the top entry again; the level
    // stays, and the stars go on adding up.
    const TaskGiftInfo* next = GetGiftInfo(level + 1);
    if (next && stars >= next->Star) level = next->Level;
    bool levelUp = false;
    if (level > GetCurrentGiftLevel()) {
        // The price of the level is taken off and the rest kept: 8 stars plus 5 against a price of
        // 10 leave 3.
        if (const TaskGiftInfo* reached = GetGiftInfo(level)) stars -= reached->Star;
        levelUp = true;
    }
    SetCurrentStar(stars);
    SetCurrentGiftLevel(level);
    // A top box opened today stays opened: more stars do not offer it again.
    if (level > 0 && GetCurrentGiftStatus() != 2) SetCurrentGiftStatus(1);
    if (levelUp && level == ExtraGiftLevel) {
        int kind = GetCurrentExtraID();
        // A kind that is already stored is kept; the draw happens only when there is none.
        if (kind == 0) kind = random.Range(static_cast<int>(TaskKind::ExtraStart), static_cast<int>(TaskKind::ExtraEnd));
        SetCurrentExtraID(kind);
        // Written before CreateCurrentExtra, which reads the stored status for the new task.
        SetCurrentExtraStatus(0);
        CreateCurrentExtra(kind);
        PostTaskRefresh(-2);
    }
    return levelUp;
}

bool TaskManager::AddStar(int num) { return AddStar(num, engine::Engine::Instance().GetRandom()); }

void TaskManager::HandleTaskReward(const Task& curTask) {
    const bool topReached = GetCurrentGiftLevel() == MaxGiftLevel && GetCurrentGiftStatus() > 0;
    if (curTask.ID >= kFirstTask && curTask.ID <= kNormalEnd) {
        if (curTask.ID != GetCurrentTaskID() || curTask.ID == kNormalEnd) return;
        std::size_t got = 0;
        for (Task& t : currentTaskList) {
            // The tier is matched by id and cost in the manager's own list, because the caller may
            // pass a copy. Only a Done tier becomes Got.
            if (t.Status == TaskStatus::Done && t.ID == curTask.ID && t.Cost == curTask.Cost) t.Status = TaskStatus::Got;
            if (t.Status == TaskStatus::Got) ++got;
        }
        SaveTierStatus();
        // The count includes tiers collected earlier, so this holds once the last one is in. At
        // the top level the box is then announced in place of a next task.
        if (got == currentTaskList.size()) {
            if (topReached) {
                EnumEventSystem::SendEvent(TaskEvent::GiftCanGot);
            } else {
                RefreshTask(false);
                PostTaskRefresh(1);
            }
        }
    } else if (curTask.ID >= static_cast<int>(TaskKind::ExtraStart) && curTask.ID <= static_cast<int>(TaskKind::ExtraEnd)) {
        if (!currentExtraTask || GetCurrentExtraStatus() == static_cast<int>(TaskStatus::Got) ||
            curTask.ID != GetCurrentExtraID())
            return;
        // An extra task that is not finished keeps its status, and the line below writes that same
        // status back.
        if (currentExtraTask->Status == TaskStatus::Done) currentExtraTask->Status = TaskStatus::Got;
        SetCurrentExtraStatus(static_cast<int>(currentExtraTask->Status));
        if (topReached) EnumEventSystem::SendEvent(TaskEvent::GiftCanGot);
        PostTaskRefresh(-1);
    }
    PostIconRefresh();
}

// --- Look-ups ---

Task* TaskManager::GetTask(int ownId) {
    // The result points into currentTaskList and is valid only until LoadData or RefreshTask
    // rebuilds the list; null means no tier has that id.
    const auto it = std::find_if(currentTaskList.begin(), currentTaskList.end(),
                                 [ownId](const Task& t) { return t.OwnID() == ownId; });
    return it == currentTaskList.end() ? nullptr : &*it;
}

const TaskInfo* TaskManager::GetTaskInfo(int taskID) const {
    const auto& list = m_config.taskInfoList;
    const auto it = std::find_if(list.begin(), list.end(), [taskID](const TaskInfo& i) { return i.ID == taskID; });
    return it == list.end() ? nullptr : &*it;
}

const TaskGiftInfo* TaskManager::GetGiftInfo(int giftLevel) const {
    // Levels above the top read as the top level, which AddStar relies on. A level without an
    // entry gives null, so callers have to check.
    const int level = std::min(giftLevel, MaxGiftLevel);
    const auto& list = m_config.taskGiftList;
    const auto it = std::find_if(list.begin(), list.end(), [level](const TaskGiftInfo& g) { return g.Level == level; });
    return it == list.end() ? nullptr : &*it;
}

// A carried-over box is ready whatever its level and even if IsGot is set. Today's box is ready
// only at MaxGiftLevel with status 1; a lower level does not stop tasks from counting.
bool TaskManager::CanGotGift() const {
    if (GetWillGotGiftLevel() > 0) return true;
    if (IsGot) return false;
    return GetCurrentGiftLevel() == MaxGiftLevel && GetCurrentGiftStatus() == 1;
}

// --- Stored properties ---

std::string TaskManager::GetTaskGiftCycle() const { return Store().GetString(kGiftCycle, ""); }
void TaskManager::SetTaskGiftCycle(const std::string& value) { WriteString(kGiftCycle, value); }
// The getters read the store on each call and keep no copy, so a value is seen by the next read as
// soon as it is set.
int TaskManager::GetCurrentGiftLevel() const { return Store().GetInt(kGiftLevel, 0); }
void TaskManager::SetCurrentGiftLevel(int value) { WriteInt(kGiftLevel, value); }
int TaskManager::GetCurrentGiftStatus() const { return Store().GetInt(kGiftStatus, 0); }
void TaskManager::SetCurrentGiftStatus(int value) { WriteInt(kGiftStatus, value); }
int TaskManager::GetCurrentStar() const { return Store().GetInt(kStar, 0); }
void TaskManager::SetCurrentStar(int value) { WriteInt(kStar, value); }
int TaskManager::GetWillGotGiftLevel() const { return Store().GetInt(kWillGotGiftLevel, 0); }
void TaskManager::SetWillGotGiftLevel(int value) { WriteInt(kWillGotGiftLevel, value); }
// The default is the first task, not 0: the 0 written by ResetAll means no task chosen yet.
// RefreshTask(true) turns both into the first task.
int TaskManager::GetCurrentTaskID() const { return Store().GetInt(kTaskId, kFirstTask); }
void TaskManager::SetCurrentTaskID(int value) { WriteInt(kTaskId, value); }
int TaskManager::GetCurrentTaskData() const { return Store().GetInt(kTaskData, 0); }
void TaskManager::SetCurrentTaskData(int value) { WriteInt(kTaskData, value); }
std::string TaskManager::GetCurrentTaskDataContent() const { return Store().GetString(kTaskDataContent, ""); }
// Holds the keys counted for the current task, each with a leading ";", as Counted expects them.
void TaskManager::SetCurrentTaskDataContent(const std::string& value) { WriteString(kTaskDataContent, value); }
std::string TaskManager::GetCurrentTaskStatus() const { return Store().GetString(kTaskStatus, ""); }
void TaskManager::SetCurrentTaskStatus(const std::string& value) { WriteString(kTaskStatus, value); }
int TaskManager::GetCurrentExtraID() const { return Store().GetInt(kExtraId, 0); }
void TaskManager::SetCurrentExtraID(int value) { WriteInt(kExtraId, value); }
int TaskManager::GetCurrentExtraData() const { return Store().GetInt(kExtraData, 0); }
void TaskManager::SetCurrentExtraData(int value) { WriteInt(kExtraData, value); }
int TaskManager::GetCurrentExtraStatus() const { return Store().GetInt(kExtraStatus, 0); }
void TaskManager::SetCurrentExtraStatus(int value) { WriteInt(kExtraStatus, value); }

}  // namespace reel
