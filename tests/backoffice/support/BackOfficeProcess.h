#pragma once

#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace backofficetest {

struct ProcessResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs menu-backoffice to its end with `input` on standard input. `env` entries are
// "NAME=value" added to this process's environment.
ProcessResult RunBackOffice(const std::vector<std::string>& args, const std::string& input = "",
                            const std::vector<std::string>& env = {});

// A running `menu-backoffice serve ... --port 0`, ready once constructed: the port is read from
// its first line of output. Stopped (SIGTERM) on destruction if Stop() was not called.
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& serveArgs,
                  const std::vector<std::string>& env = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Ready() const { return port > 0; }
    int Port() const { return port; }
    const std::string& FirstLine() const { return firstLine; }
    // Sends `signal` and returns the exit code (-1 when killed by a signal).
    int Stop(int signal = SIGTERM);
    // Everything written to standard error so far.
    std::string Stderr() const;

private:
    testsupport::TempDir folder;
    std::optional<testsupport::ChildProcess> child;
    int port = -1;
    std::string firstLine;
};

}  // namespace backofficetest
