#include "backoffice/support/BackOfficeProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace backofficetest {
namespace {

// Generous: only a hung child should ever get near it.
constexpr int kStartTimeoutMs = 60'000;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

ProcessResult RunBackOffice(const std::vector<std::string>& args, const std::string& input,
                            const std::vector<std::string>& env) {
    testsupport::TempDir folder;
    testsupport::ChildStreams streams;
    streams.in = (folder.path / "in").string();
    streams.out = (folder.path / "out").string();
    streams.err = (folder.path / "err").string();
    WriteWholeFile(streams.in, input);
    testsupport::ChildProcess child(MENU_BACKOFFICE_BINARY, args, streams, env);
    ProcessResult result;
    result.exitCode = child.Wait();
    result.out = ReadWholeFile(streams.out);
    result.err = ReadWholeFile(streams.err);
    return result;
}

ServerProcess::ServerProcess(const std::vector<std::string>& serveArgs,
                             const std::vector<std::string>& env) {
    // The server may answer a request early and hang up while the test's HTTP client, which
    // writes with plain send(), is still sending the body; that must fail the request, not end
    // the test process.
    signal(SIGPIPE, SIG_IGN);
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe");
    }
    testsupport::ChildStreams streams;
    streams.outPipe = output[1];
    streams.err = (folder.path / "err").string();
    std::vector<std::string> args = serveArgs;
    args.insert(args.begin(), "serve");
    child.emplace(MENU_BACKOFFICE_BINARY, args, streams, env);
    close(output[1]);

    // Reads up to the first line feed; a child that exits first gives end of file.
    pollfd waiting{output[0], POLLIN, 0};
    char c = 0;
    while (poll(&waiting, 1, kStartTimeoutMs) == 1 && read(output[0], &c, 1) == 1 && c != '\n') {
        firstLine += c;
    }
    close(output[0]);
    const std::string prefix = "listening on ";
    const std::size_t colon = firstLine.rfind(':');
    if (firstLine.starts_with(prefix) && colon != std::string::npos) {
        port = std::stoi(firstLine.substr(colon + 1));
    }
}

ServerProcess::~ServerProcess() {
    Stop();
}

int ServerProcess::Stop(int signal) {
    return child ? child->Stop(signal) : -1;
}

std::string ServerProcess::Stderr() const {
    return ReadWholeFile((folder.path / "err").string());
}

}  // namespace backofficetest
