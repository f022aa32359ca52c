/*
 * Runs the server as a child process and learns its port from the line it prints on standard
 * output. The constructor blocks until that line arrives, the child closes its output or 20
 * seconds pass, and it reports failure through ok() alone, so callers check that before using the
 * port or URL. The database, the key file and the captured error output share one temporary
 * directory, and the destructor stops the child before that directory goes. Run is independent of
 * any instance: it starts the program with the caller's arguments alone and reports how it ended.
 */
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

// POSIX leaves this declaration to the program. It is passed to posix_spawn so the child gets the
// test's own environment.
extern char** environ;

namespace backendtest {

inline std::string BackendBinary() { return std::string(CATWALK_BINARY_DIR) + "/app/catwalk-backend"; }

class BackendProcess {
public:
    // The tests' seed unless another is given; it trusts the tests' store key. extraArgs go last (a
    // later --port or --db wins).
    explicit BackendProcess(const std::filesystem::path& seed = SeedDir(), const std::vector<std::string>& extraArgs = {}) {
        std::string binary = BackendBinary();
        // Written before the spawn, because the child is given this path on its command line.
        WriteFile(dir_.File("store.pub.pem"), TestStoreKeys().publicPem);
        // Port 0 lets the system pick a free port, so servers running at the same time do not
        // collide.
        std::vector<std::string> args = {binary,
                                         "--port", "0",
                                         "--db", dir_.File("backend.db"),
                                         "--content", seed.string(),
                                         "--store-public-key", dir_.File("store.pub.pem")};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        // These pointers refer to the strings in `args`, which must not change or go away before
        // the spawn. The null entry ends the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string errFile = dir_.File("stderr.txt");
        // Error output goes to a file, not a pipe, so the child cannot block on text nobody reads,
        // and errors() works while it runs and after it ends.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // While the parent holds the write end, the read below would never see end of file, and a
        // child that died early would cost the full 20 seconds.
        close(out[1]);
        if (rc != 0) {
            // The pid is unspecified after a failed spawn; -1 keeps the destructor from signalling
            // some other process.
            pid_ = -1;
            close(out[0]);
            return;
        }
        // The program prints "catwalk-backend listening on http://127.0.0.1:PORT" once it serves.
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            // A timeout just goes round again to check the deadline. The line may arrive in
            // pieces, so reads are joined until a newline appears.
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

    // Asks the child to end, waits up to 200 times 25 ms, or 5 seconds, and then kills it. Either
    // way waitpid collects it, so no zombie is left.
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

    // A copy would be a second owner of the same pid and would signal it again.
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    int pid() const { return pid_; }
    std::filesystem::path database() const { return dir_.path() / "backend.db"; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string errors() const { return ReadFile(dir_.path() / "stderr.txt"); }
    std::string databasePath() const { return dir_.File("backend.db"); }

    struct Exit {
        bool exited = false;  // false: still running at the deadline (then killed)
        // Stays -1 when the program could not be started or was ended by a signal.
        int code = -1;
        std::string errors;
    };
    // Runs catwalk-backend with `args` until it ends, at most `limit`.
    static Exit Run(const std::vector<std::string>& args, std::chrono::milliseconds limit) {
        TempDir dir;
        std::string binary = BackendBinary();
        std::vector<std::string> all = {binary};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string errFile = dir.File("stderr.txt");
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        Exit exit;
        if (rc != 0) return exit;
        auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exit.exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!exit.exited) {
            // The blocking wait after the kill collects the child and fills `status`, which then
            // normally shows a signal and gives code -1.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        exit.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Read here because the temporary directory is local to this call.
        exit.errors = ReadFile(dir.path() / "stderr.txt");
        return exit;
    }

private:
    TempDir dir_;
    pid_t pid_ = -1;
    // Stays 0 until the listening line has been parsed, which is what ok() tests.
    int port_ = 0;
};

}  // namespace backendtest
