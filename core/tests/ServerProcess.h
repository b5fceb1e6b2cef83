/*
 * Forks and executes the server binary with its standard output piped back, then blocks until the
 * first line names the port the system picked. The constructor does all of this, so Url() and
 * Port() can be used right after it; a failed start leaves the port at -1. The destructor kills
 * and reaps the child.
 */
#pragma once

// The game server program for the tests that play against it on loopback.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace reel::testing {

namespace fs = std::filesystem;

// The server program on a free loopback port, killed with the test.
class ServerProcess {
public:
    explicit ServerProcess(const fs::path& dataDir, const fs::path& config = {}, std::vector<std::string> extra = {}) {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::string binary = REEL_SERVER_BINARY;
            std::vector<std::string> args = {binary, "--listen", "127.0.0.1:0", "--data-dir", dataDir.string(),
                                             "--auth-per-minute", "1000"};
            if (!config.empty()) args.insert(args.end(), {"--config", config.string()});
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and stream flushing
            // inherited from the test process.
            _exit(127);
        }
        // With the parent's write end open, fgets would wait forever if the child died before
        // printing.
        close(out[1]);
        m_out = fdopen(out[0], "r");
        char line[256];
        if (m_out && std::fgets(line, sizeof line, m_out)) {
            const std::string text = line;
            const auto colon = text.rfind(':');
            // "listening on host:4123" gives 4123: the last colon marks the port.
            if (text.rfind("listening on ", 0) == 0 && colon != std::string::npos) m_port = std::atoi(text.c_str() + colon + 1);
        }
    }
    ~ServerProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out) std::fclose(m_out);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    std::FILE* m_out = nullptr;
    int m_port = -1;
};

}  // namespace reel::testing
