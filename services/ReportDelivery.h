#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "services/ReportChannel.h"
#include "services/ReportOutbox.h"
#include "services/ServiceWorker.h"

namespace reel {

// Question reports from the game to the server, through the outbox: Submit keeps the
// report on disk at once, then sends what waits, one at a time and oldest first, while
// the device is signed in. A report the server took (or refused for good) leaves the
// outbox; the first failure stops the round and the rest wait for the next Flush (the
// next start's sign-in). Main thread only; the outbox is read and emptied on a worker.
class ReportDelivery {
public:
    using ToMain = std::function<void(std::function<void()>)>;

    // canSend tells whether the device is signed in now; toMain runs a function on the
    // main thread at a later frame (or drops it when the hub has ended).
    ReportDelivery(ReportOutbox outbox, ReportChannel& channel, std::function<bool()> canSend, ToMain toMain);
    ~ReportDelivery();
    ReportDelivery(const ReportDelivery&) = delete;
    ReportDelivery& operator=(const ReportDelivery&) = delete;

    // report: {"id","questionId","reason","appVersion","time"}. False when it could not
    // be kept for sending.
    bool Submit(const nlohmann::json& report);
    void Flush();
    bool Busy() const { return m_busy; }

private:
    void Start(std::deque<nlohmann::json> reports);
    void SendNext();

    std::shared_ptr<const ReportOutbox> m_outbox;
    ReportChannel& m_channel;
    std::function<bool()> m_canSend;
    ToMain m_toMain;
    std::deque<nlohmann::json> m_queue;
    bool m_busy = false;
    bool m_again = false;
    bool m_failing = false;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    // Last, so it ends first: its running task finishes before the rest goes.
    ServiceWorker m_worker;
};

}  // namespace reel
