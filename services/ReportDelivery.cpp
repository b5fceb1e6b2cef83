#include "services/ReportDelivery.h"

#include "engine/base/Log.h"

namespace reel {

using nlohmann::json;

namespace {
constexpr const char* kTag = "ReportDelivery";
}

ReportDelivery::ReportDelivery(ReportOutbox outbox, ReportChannel& channel, std::function<bool()> canSend, ToMain toMain)
    : m_outbox(std::make_shared<const ReportOutbox>(std::move(outbox))),
      m_channel(channel),
      m_canSend(std::move(canSend)),
      m_toMain(std::move(toMain)) {}

ReportDelivery::~ReportDelivery() = default;

bool ReportDelivery::Submit(const json& report) {
    // Kept before anything is sent: a crash from here on loses nothing. One small
    // file, written as the reports file beside it is.
    if (!m_outbox->Add(report)) return false;
    Flush();
    return true;
}

void ReportDelivery::Flush() {
    if (m_busy) {
        m_again = true;  // a report made while a round runs goes in the next one
        return;
    }
    if (!m_canSend || !m_canSend()) return;
    m_busy = true;
    std::weak_ptr<int> life = m_life;
    m_worker.Run([this, life, outbox = m_outbox, toMain = m_toMain] {
        std::vector<json> pending = outbox->Pending();
        toMain([this, life, pending = std::move(pending)]() mutable {
            if (life.expired()) return;
            Start(std::deque<json>(std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end())));
        });
    });
}

void ReportDelivery::Start(std::deque<json> reports) {
    m_queue = std::move(reports);
    SendNext();
}

void ReportDelivery::SendNext() {
    if (m_queue.empty() || !m_canSend()) {
        m_queue.clear();
        m_busy = false;
        if (m_again) {
            m_again = false;
            Flush();
        }
        return;
    }
    json report = std::move(m_queue.front());
    m_queue.pop_front();
    const std::string id = report.value("id", std::string());
    std::weak_ptr<int> life = m_life;
    m_channel.Send(report, [this, life, id](ReportSendOutcome outcome, const std::string& reason) {
        if (life.expired()) return;
        if (outcome == ReportSendOutcome::Failed) {
            // Once per outage; the report waits for the next round.
            if (!m_failing) engine::LogWarning(kTag, "report " + id + " not sent, kept for later: " + reason);
            m_failing = true;
            m_queue.clear();
            m_busy = false;
            m_again = false;
            return;
        }
        m_failing = false;
        if (outcome == ReportSendOutcome::Taken) engine::LogInfo(kTag, "report " + id + " sent to the game server");
        else engine::LogWarning(kTag, "the game server refused report " + id + " for good (" + reason + "); dropped");
        // Removed on the worker, before any later listing there: never listed again.
        m_worker.Run([outbox = m_outbox, id] { outbox->Remove(id); });
        SendNext();
    });
}

}  // namespace reel
