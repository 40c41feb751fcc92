#pragma once

#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>

namespace bench_app {

// Starts the program `argv[0]` with `argv` and the environment `env`, its standard output and error
// sent to /dev/null. Answers the process id, or -1 when it could not start.
inline pid_t spawnQuietly(std::vector<std::string> argv, std::vector<std::string> env)
{
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> out;
        for (auto& t : texts)
            out.push_back(t.data());
        out.push_back(nullptr);
        return out;
    };
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

} // namespace bench_app
