/*
 * Starts a program with its standard streams redirected and collects its exit code and peak
 * memory. The process id doubles as the state: it is non-negative from a successful spawn until
 * the child is reaped or waiting fails, and -1 afterwards. Running, Wait and Stop all check it
 * first, so they can be called repeatedly and in any order.
 */
#include "support/ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildStreams& streams, const std::vector<std::string>& env) {
    // These copies own the characters that argv points into. Pointers are taken only once the
    // vector is complete, since a later insertion could move the strings and leave them dangling.
    std::vector<std::string> strings = args;
    strings.insert(strings.begin(), program);
    std::vector<char*> argv;
    for (std::string& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> extraEnv = env;
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) {
        envp.push_back(*e);
    }
    // Added after the inherited entries without replacing them, so a name already in the
    // environment is passed twice.
    for (std::string& s : extraEnv) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, streams.in.c_str(), O_RDONLY, 0);
    if (streams.outPipe >= 0) {
        posix_spawn_file_actions_adddup2(&actions, streams.outPipe, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, streams.out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, streams.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // A test process may ignore SIGPIPE; the child starts with the defaults it would get from a
    // shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int failed =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno. The id is unspecified after a
    // failure, hence the reset.
    if (failed != 0) {
        pid = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Running() {
    int status = 0;
    rusage usage{};
    // With WNOHANG, wait4 returns 0 while the child still runs, so the id stays set. A finished
    // child is reaped here, and its exit code is kept for a later Wait.
    if (pid >= 0 && wait4(pid, &status, WNOHANG, &usage) == pid) {
        Reaped(status, usage);
    }
    return pid >= 0;
}

int ChildProcess::Wait() {
    int status = 0;
    rusage usage{};
    while (pid >= 0) {
        if (wait4(pid, &status, 0, &usage) == pid) {
            Reaped(status, usage);
        } else if (errno != EINTR) {
            // A signal handler interrupting the wait just causes another try. Any other error ends
            // the loop, leaving the exit code at -1.
            pid = -1;
        }
    }
    return exitCode;
}

int ChildProcess::Stop(int signal) {
    // Only a child not yet waited for: the number of a reaped one may belong to another.
    if (pid >= 0) {
        kill(pid, signal);
    }
    return Wait();
}

void ChildProcess::Reaped(int status, const rusage& usage) {
    // exit(3) gives 3; death by a signal gives -1.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    peakResidentKiB = usage.ru_maxrss;
    pid = -1;
}

}  // namespace testsupport
