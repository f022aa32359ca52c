#pragma once
// Starts the real catwalk-backend program on a free loopback port for a test, with its own
// database and the test seed, and stops it again.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/backend/BackendTestSupport.h"

extern char** environ;

namespace backendtest {

class BackendProcess {
public:
    // The tests' seed unless another is given; it trusts the tests' store key. extraArgs go last.
    explicit BackendProcess(const std::filesystem::path& seed = SeedDir(), const std::vector<std::string>& extraArgs = {}) {
        std::string binary = std::string(CATWALK_BINARY_DIR) + "/app/catwalk-backend";
        WriteFile(dir_.File("store.pub.pem"), TestStoreKeys().publicPem);
        std::vector<std::string> args = {binary,
                                         "--port", "0",
                                         "--db", dir_.File("backend.db"),
                                         "--content", seed.string(),
                                         "--store-public-key", dir_.File("store.pub.pem"),
                                         "--threads", "48"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string errFile = dir_.File("stderr.txt");
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            pid_ = -1;
            close(out[0]);
            return;
        }
        // The program prints "catwalk-backend listening on http://127.0.0.1:PORT" once it serves.
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        auto colon = line.rfind(':');
        if (line.find("listening on http://127.0.0.1:") != std::string::npos && colon != std::string::npos)
            port_ = std::atoi(line.c_str() + colon + 1);
    }

    ~BackendProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string errors() const { return ReadFile(dir_.path() / "stderr.txt"); }
    std::string databasePath() const { return dir_.File("backend.db"); }

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace backendtest
