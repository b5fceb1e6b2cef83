#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

// Idle database connections for reuse by the request threads. A connection is
// opened on demand and handed back when its transaction ends; one that failed
// is dropped instead of returned, so a broken handle is never reused.
template <class Connection>
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;

    ConnectionPool(Opener open, std::size_t maxIdle) : m_open(std::move(open)), m_maxIdle(maxIdle) {}

    std::unique_ptr<Connection> Acquire() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_idle.empty()) {
                std::unique_ptr<Connection> connection = std::move(m_idle.back());
                m_idle.pop_back();
                return connection;
            }
        }
        return m_open();
    }

    void Release(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(m_mutex);
        if (connection && m_idle.size() < m_maxIdle) m_idle.push_back(std::move(connection));
    }

private:
    Opener m_open;
    std::size_t m_maxIdle;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

}  // namespace server
