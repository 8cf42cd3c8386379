// Runs a measured program as a process of its own.
#include "BenchProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "BenchSupport.h"

// Runs a program as a child process with this process's environment and returns all it wrote to
// standard output. An empty text stands for failure, including a non-zero exit or death by a
// signal. The program is arguments[0], taken as a path without a PATH search, so the list must not
// be empty.
extern char** environ;

namespace bench
{

std::string runProgram(const std::vector<std::string>& arguments, double* pSpawnedMs)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Taken just before the spawn, so times measured from it include process start-up.
    if (pSpawnedMs)
        *pSpawnedMs = nowMs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The read loop ends only when no write end is open, so the parent's copy must be closed
    // first.
    close(channel[1]);
    std::string output;
    char buffer[4096];
    ssize_t got;
    while (spawned == 0 && (got = read(channel[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    // Waiting comes after draining the pipe, since a child blocked on a full pipe would never
    // exit.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "run_bench: %s %s failed\n", arguments[0].c_str(),
                     arguments.size() > 1 ? arguments[1].c_str() : "");
        return "";
    }
    return output;
}

} // namespace bench
