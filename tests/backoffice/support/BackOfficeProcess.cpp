#include "backoffice/support/BackOfficeProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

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

struct SpawnArguments {
    SpawnArguments(const std::vector<std::string>& args, const std::vector<std::string>& env)
        : strings(args) {
        strings.insert(strings.begin(), MENU_BACKOFFICE_BINARY);
        for (std::string& s : strings) {
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
        extraEnv = env;
        for (char** e = environ; *e != nullptr; ++e) {
            envp.push_back(*e);
        }
        for (std::string& s : extraEnv) {
            envp.push_back(s.data());
        }
        envp.push_back(nullptr);
    }
    std::vector<std::string> strings;
    std::vector<std::string> extraEnv;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

pid_t Spawn(const SpawnArguments& arguments, posix_spawn_file_actions_t* actions) {
    pid_t pid = -1;
    if (posix_spawn(&pid, MENU_BACKOFFICE_BINARY, actions, nullptr, arguments.argv.data(),
                    arguments.envp.data()) != 0) {
        throw std::runtime_error("cannot start " MENU_BACKOFFICE_BINARY);
    }
    return pid;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult RunBackOffice(const std::vector<std::string>& args, const std::string& input,
                            const std::vector<std::string>& env) {
    testsupport::TempDir folder;
    const std::string in = (folder.path / "in").string();
    const std::string out = (folder.path / "out").string();
    const std::string err = (folder.path / "err").string();
    WriteWholeFile(in, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const SpawnArguments arguments(args, env);
    const pid_t pid = Spawn(arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ProcessResult result;
    result.exitCode = WaitForExit(pid);
    result.out = ReadWholeFile(out);
    result.err = ReadWholeFile(err);
    return result;
}

ServerProcess::ServerProcess(const std::vector<std::string>& serveArgs,
                             const std::vector<std::string>& env) {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe");
    }
    const std::string err = (folder.path / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = serveArgs;
    args.insert(args.begin(), "serve");
    const SpawnArguments arguments(args, env);
    pid = Spawn(arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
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
    if (pid < 0) {
        return -1;
    }
    kill(pid, signal);
    const int code = WaitForExit(pid);
    pid = -1;
    return code;
}

std::string ServerProcess::Stderr() const {
    return ReadWholeFile((folder.path / "err").string());
}

}  // namespace backofficetest
