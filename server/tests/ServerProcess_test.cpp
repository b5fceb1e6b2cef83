// The program itself: started on a free loopback port, stopped with SIGTERM.
#include "TestBackends.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace server::test {
namespace {

// The server process, with its standard output on a pipe.
class ServerProcess {
public:
    // If pipe fails, pid_ stays -1 and out_ null, so Port gives -1 and the destructor does
    // nothing.
    explicit ServerProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // After dup2 standard output alone keeps the child's write end open, so the pipe ends
            // when the program does.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            static std::string binary = REEL_SERVER_BINARY;
            argv.push_back(binary.data());
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers the
            // child inherited from the test process.
            _exit(127);
        }
        // While the parent held this write end, fgets in Port would never see the end of output
        // from a program that exits silently.
        close(out[1]);
        out_ = fdopen(out[0], "r");
    }
    ~ServerProcess() {
        // A reaped pid may already belong to another process, so it must not be signalled again.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) std::fclose(out_);
    }

    // The port from the "listening on HOST:PORT" line; -1 when it never came.
    int Port() {
        char line[256];
        if (!out_ || !std::fgets(line, sizeof line, out_)) return -1;
        const std::string text = line;
        const std::size_t colon = text.rfind(':');
        return text.rfind("listening on ", 0) == 0 && colon != std::string::npos ? std::atoi(text.c_str() + colon + 1) : -1;
    }

    // The exit status after SIGTERM, or -1 when it did not end within a few seconds.
    int Terminate() {
        kill(pid_, SIGTERM);
        // 100 polls 50 ms apart allow about five seconds.
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                // Death by a signal maps to 128 plus its number, so an unhandled SIGTERM gives 143
                // and cannot pass for a clean 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
    bool reaped_ = false;
};

TEST(ServerProcess, AnswersHealthAndExitsCleanlyOnSigterm) {
    TempDir dir;
    ServerProcess process({"--listen", "127.0.0.1:0", "--data-dir", (dir.path() / "data").string()});
    const int port = process.Port();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const httplib::Result health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->get_header_value("Content-Type"), "application/json");

    // A request still being sent when the signal comes is answered before the exit.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The header promises 4 body bytes but only 2 follow, so the request stays unfinished until
    // the two spaces are sent below; "{}  " is still valid JSON.
    const std::string head = "POST /auth/anonymous HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4\r\n"
                             "Connection: close\r\n\r\n{}";
    ASSERT_EQ(send(sock, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    // Gives the server time to accept the connection and start reading before the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int exitStatus = -2;
    // Terminate blocks while it waits for the exit, so it runs on its own thread and this one can
    // finish the request.
    std::thread stopper([&] { exitStatus = process.Terminate(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // With MSG_NOSIGNAL a dropped connection shows as a failed send instead of killing the test
    // with SIGPIPE.
    ASSERT_EQ(send(sock, "  ", 2, MSG_NOSIGNAL), 2);
    std::string reply;
    char buffer[1024];
    // "Connection: close" lets this loop end, as recv returns 0 once the server closes.
    for (ssize_t n; (n = recv(sock, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
    close(sock);
    stopper.join();
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("\"token\""), std::string::npos);
    EXPECT_EQ(exitStatus, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "server.sqlite"));
}

TEST(ServerProcess, RefusesABadCommandLine) {
    // In turn: no data folder, no listen address, an address without a port, and a certificate
    // without its key.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--listen", "127.0.0.1:0"},
             {"--data-dir", "x"},
             {"--listen", "nonsense", "--data-dir", "x"},
             {"--data-dir", "x", "--cert", "only-a-cert.pem"},
         }) {
        ServerProcess process(args);
        EXPECT_EQ(process.Port(), -1);
    }
}

}  // namespace
}  // namespace server::test
