#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/EnumEventSystem.h"
#include "engine/base/Clock.h"
#include "engine/ui/Node.h"
#include "tasks/Task.h"
#include "tasks/TaskConfig.h"

namespace engine {
class Random;
}

namespace reel {

// The day's tasks for the whole run: counts progress from the task events that play
// posts on the bus, moves the tiers from begun to done to collected, fills the gift
// track with stars and keeps everything in the store (and the cloud copy) at once.
// The clock and the random numbers are arguments where a rule reads them.
class TaskManager : public engine::Node {
public:
    static TaskManager* Instance() { return s_instance; }
    // The long-lived instance with the packaged configuration; later calls return it.
    static TaskManager* Create();

    explicit TaskManager(TaskConfig config);
    ~TaskManager() override;
    const char* TypeName() const override { return "TaskManager"; }

    // Starts listening and runs the day check.
    void Start(engine::TimePoint now);

    void HandleTaskDone(int key, const EventArgs& param);
    void CheckGiftCycle(engine::TimePoint now);
    void CheckGiftCycle();
    void LoadData();
    void ResetAll(engine::TimePoint now);
    void RefreshTask(bool isInit);
    // True when a gift level was gained; at most one level per call.
    bool AddStar(int num, engine::Random& random);
    bool AddStar(int num);
    void HandleTaskReward(const Task& curTask);
    void CreateCurrentExtra(int curExtraID);

    Task* GetTask(int ownId);
    std::vector<Task>& GetCurrentTaskList() { return currentTaskList; }
    std::optional<Task>& GetCurrentExtra() { return currentExtraTask; }
    const TaskInfo* GetTaskInfo(int taskID) const;
    const TaskGiftInfo* GetGiftInfo(int giftLevel) const;
    bool ExtraIsVisble() const { return GetCurrentGiftLevel() >= ExtraGiftLevel; }
    bool CanGotGift() const;
    // After the home screen's sign-in step: opens the task list unless today's top box
    // is already opened.
    void CheckIfOpenAfterLogin();

    int ExtraGiftLevel = 3;
    int MaxGiftLevel = 5;
    bool InGame = false;
    bool IsGot = false;
    bool IsGetting = false;

    // --- Stored properties (key, default); every setter commits and cloud-saves ---
    std::string GetTaskGiftCycle() const;  // "Task_GiftCycle", ""
    void SetTaskGiftCycle(const std::string& value);
    int GetCurrentGiftLevel() const;  // "Task_CurrentGiftLevel", 0
    void SetCurrentGiftLevel(int value);
    int GetCurrentGiftStatus() const;  // "Task_CurrentGiftStatus", 0
    void SetCurrentGiftStatus(int value);
    int GetCurrentStar() const;  // "Task_CurrentStar", 0
    void SetCurrentStar(int value);
    int GetWillGotGiftLevel() const;  // "Task_WillGotGiftLevel", 0
    void SetWillGotGiftLevel(int value);
    int GetCurrentTaskID() const;  // "Task_CurrentTaskID", 101
    void SetCurrentTaskID(int value);
    int GetCurrentTaskData() const;  // "Task_CurrentTaskData", 0
    void SetCurrentTaskData(int value);
    std::string GetCurrentTaskDataContent() const;  // "Task_CurrentTaskDataContent", ""
    void SetCurrentTaskDataContent(const std::string& value);
    std::string GetCurrentTaskStatus() const;  // "Task_CurrentTaskStatus", ""
    void SetCurrentTaskStatus(const std::string& value);
    int GetCurrentExtraID() const;  // "Task_CurrentExtraID", 0
    void SetCurrentExtraID(int value);
    int GetCurrentExtraData() const;  // "Task_CurrentExtraData", 0
    void SetCurrentExtraData(int value);
    int GetCurrentExtraStatus() const;  // "Task_CurrentExtraStatus", 0
    void SetCurrentExtraStatus(int value);

private:
    void SaveTierStatus();
    // Whether ";key" is one of the counted entries (whole entries only).
    bool Counted(const std::string& key) const;

    static TaskManager* s_instance;
    TaskConfig m_config;
    std::vector<Task> currentTaskList;
    std::optional<Task> currentExtraTask;
    bool m_listening = false;
};

}  // namespace reel
