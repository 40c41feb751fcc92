// kiv-sandbox started as a process of its own for a benchmark: on a free loopback port, with a
// storage folder of its own and any further options; ended (SIGTERM) and its folder removed when the
// object goes. The program to start is given by the benchmark (its build's kiv-sandbox).
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/base/Files.h"

extern char** environ;

namespace kiv_bench {

class SandboxProcess {
public:
    explicit SandboxProcess(const std::string& program, const std::vector<std::string>& options = {})
    {
        char folder[] = "/tmp/kiv-bench-sandbox-XXXXXX";
        if (!mkdtemp(folder))
            return;
        storage_ = folder;
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        std::vector<std::string> arguments{program, "--port", "0", "--storage", storage_};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        FILE* out = ::fdopen(fds[0], "r");
        char line[256];
        // "kiv-sandbox listening on http://127.0.0.1:PORT"
        while (pid_ > 0 && out && std::fgets(line, sizeof line, out)) {
            std::string text = line;
            auto colon = text.rfind(':');
            if (text.find("listening on") != std::string::npos && colon != std::string::npos) {
                port_ = std::atoi(text.c_str() + colon + 1);
                break;
            }
        }
        out_ = out;
    }
    ~SandboxProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (out_)
            std::fclose(out_);
        if (!storage_.empty())
            kit::files::remove(storage_);
    }
    SandboxProcess(const SandboxProcess&) = delete;
    SandboxProcess& operator=(const SandboxProcess&) = delete;

    // 0 until the server said where it listens.
    int port() const { return port_; }
    pid_t pid() const { return pid_; }

    // A field of its /proc/PID/status in MB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
    double statusMegabytes(const char* field = "VmRSS:") const
    {
        auto status = kit::files::read("/proc/" + std::to_string(pid_) + "/status");
        if (!status)
            return -1;
        auto at = status->find(field);
        return at == std::string::npos ? -1 : std::atof(status->c_str() + at + std::string(field).size()) / 1024.0;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    FILE* out_ = nullptr;
    std::string storage_;
};

} // namespace kiv_bench
