#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Where a started program's standard streams go: files by name (standard input is read, the
// outputs are created or truncated), or for standard output the write end of a pipe.
struct ChildStreams {
    std::string in = "/dev/null";
    std::string out = "/dev/null";
    std::string err = "/dev/null";
    int outPipe = -1;  // replaces `out` when set
};

// A program started by a test. Stopped with SIGTERM and waited for on destruction while it runs.
class ChildProcess {
public:
    // `args` come after the program's name; `env` entries are "NAME=value" added to this
    // process's environment. Throws when the program cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const ChildStreams& streams, const std::vector<std::string>& env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False once it has ended; never waits.
    bool Running();
    // Waits for its end and returns the exit code (-1 when it did not exit normally).
    int Wait();
    // Sends `signal` unless it has ended, then the same as Wait().
    int Stop(int signal = SIGTERM);
    // Its peak resident memory in KiB, as the kernel reports it when it is reaped; 0 before.
    long PeakResidentKiB() const { return peakResidentKiB; }

private:
    void Reaped(int status, const rusage& usage);

    pid_t pid = -1;  // -1 once waited for
    int exitCode = -1;
    long peakResidentKiB = 0;
};

}  // namespace testsupport
