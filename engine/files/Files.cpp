/*
 * Reads and writes whole files through POSIX calls and describes a failure with the path, the
 * system's reason and a hint. Both reads go through ReadWhole. All three writes end in
 * WriteReplacing, which fills a temporary file, syncs it, renames it over the target and syncs the
 * folder; the layer above decides whether a failure is logged or handed back. Errno is turned into
 * text before a clean-up call can change it.
 */
#include "engine/files/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/util/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Owns one descriptor and closes it on every way out of a scope; a negative number stands for a
// failed open and is left alone. Copying is deleted because two owners would close the same number
// twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd; }
    // Closing can report a write the kernel could not finish, so writers check it.
    bool Close() {
        const int result = ::close(fd);
        // The descriptor is given up even when close fails, so the destructor cannot close a
        // number that another thread may have been given since.
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

// The failure's line, as it is logged.
std::string Failure(std::string_view action, const std::string& path, std::string_view reason,
                    std::string_view hint) {
    return "cannot " + std::string(action) + " " + path + ": " + std::string(reason) + "; " +
           std::string(hint);
}

void LogFailure(std::string_view action, const std::string& path, std::string_view reason,
                std::string_view hint) {
    Log::Error(Failure(action, path, reason, hint));
}

// Appends chunks until read returns 0, so the result does not depend on a size asked for
// beforehand, and an empty file gives an empty buffer rather than nullopt.
template <class Buffer>
std::optional<Buffer> ReadWhole(const std::string& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        LogFailure("read", path, std::strerror(errno),
                   "check that the file exists and is readable");
        return std::nullopt;
    }
    Buffer content;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got == 0) {
            return content;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Opening a folder for reading succeeds on Linux and only read fails, hence this hint.
            LogFailure("read", path, std::strerror(errno),
                       "check that it is a readable file, not a folder");
            return std::nullopt;
        }
        content.insert(content.end(), chunk, chunk + got);
    }
}

// write may take fewer bytes than asked: if 4 of 10 are taken, the next turn starts at data + 4
// with 6 left. A size of 0 returns true without touching `data`, so an empty span may pass a null
// pointer.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Unique per process and call, so two writers of the same file never share a temporary file.
// Short and hidden in the file's folder: a file name that is already as long as the file system
// allows has no room for a suffix.
std::string TemporaryName(const std::string& path) {
    // Atomic because FileWriter's worker and other threads can ask for names at once. For
    // "a/b.json" in process 12 the first name is "a/.tmp-12-0".
    static std::atomic<unsigned> counter{0};
    const fs::path folder = fs::path(path).parent_path();
    const std::string name = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return (folder / name).string();
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; the content is
// already safe then, so that is not a failure.
void SyncFolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    // A bare file name has an empty parent, and open needs "." to reach the current folder.
    const FileDescriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

mode_t ModeOf(FileAccess access) {
    return access == FileAccess::OwnerOnly ? S_IRUSR | S_IWUSR
                                           : S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
}

// Logs nothing, so that any thread may call it; a failure's line goes to `*failure`.
bool WriteReplacing(const std::string& path, const char* data, std::size_t size, FileAccess access,
                    std::string* failure) {
    const std::string temporary = TemporaryName(path);
    // The mode is set as the file is made, so it is never readable by more than it may be.
    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ModeOf(access)));
    if (file.get() < 0) {
        *failure = Failure("write", path, std::strerror(errno),
                           "check that its folder exists and is writable");
        return false;
    }
    // The order matters: syncing before the rename keeps a crash from leaving `path` on content
    // that never reached the disk. The first step that fails skips the rest, so errno still tells
    // its reason, and the old file stays untouched.
    if (!WriteAll(file.get(), data, size) || ::fsync(file.get()) != 0 || !file.Close()) {
        *failure = Failure("write", path, std::strerror(errno), "check the free space of the disk");
        ::unlink(temporary.c_str());
        return false;
    }
    // rename swaps the name in one step, which works only inside one file system; the temporary
    // file's place in the same folder sees to that.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        *failure =
            Failure("replace", path, std::strerror(errno), "check that the path is not a folder");
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool WriteReplacingLogged(const std::string& path, const char* data, std::size_t size,
                          FileAccess access) {
    std::string failure;
    if (!WriteReplacing(path, data, size, access, &failure)) {
        Log::Error(failure);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    return ReadWhole<std::vector<std::uint8_t>>(path);
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    return ReadWhole<std::string>(path);
}

bool Files::WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                       FileAccess access) {
    return WriteReplacingLogged(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                                access);
}

// FileWriter's worker calls this, so files written through its queue get FileAccess::Everyone.
bool Files::WriteBytesUnlogged(const std::string& path, std::span<const std::uint8_t> bytes,
                               std::string* failure) {
    return WriteReplacing(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                          FileAccess::Everyone, failure);
}

bool Files::WriteText(const std::string& path, std::string_view text, FileAccess access) {
    return WriteReplacingLogged(path, text.data(), text.size(), access);
}

bool Files::Move(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        LogFailure("move", from, std::strerror(errno),
                   "check that " + to + " is in the same file system and its folder is writable");
        return false;
    }
    SyncFolderOf(to);
    return true;
}

bool Files::Delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        LogFailure("delete", path, std::strerror(errno),
                   "check that it is a file and that its folder is writable");
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool Files::Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

bool Files::CreateFolders(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        LogFailure("create the folder", folder, ec.message(),
                   "check that no file is in the way and that the parent is writable");
        return false;
    }
    // Catches a plain file at that name even when create_directories reports no error; a failed
    // lookup gives false here too.
    if (!fs::is_directory(folder, ec)) {
        Log::Error("cannot create the folder " + folder +
                   ": a file of that name is in the way; move it or choose another folder");
        return false;
    }
    return true;
}

}  // namespace engine
