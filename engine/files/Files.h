#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Who may read a file that a write creates (the process's umask may take away more).
enum class FileAccess {
    Everyone,   // the owner reads and writes, everyone else reads
    OwnerOnly,  // only the owner reads and writes: for secrets
};

// Whole-file access, meant for the persistent data folder (Engine::dataPath()) but working on any
// path. Every failure is logged (Log::Error, naming the path and the system's reason) and
// reported by the return value; nothing throws.
class Files {
public:
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);
    // The bytes as they are; no check that they are UTF-8.
    static std::optional<std::string> ReadText(const std::string& path);

    // Replace the file as a whole: the bytes go to a temporary file in the same folder, which is
    // flushed to the disk and then renamed over `path`. Readers and a crash at any moment see
    // either the old content or the new one. The folder must exist. The new file has `access`,
    // whatever the replaced one had, and no moment exists at which others could read it.
    static bool WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                           FileAccess access = FileAccess::Everyone);
    // The same for any thread: nothing is logged, a failure's line goes to `*failure`.
    static bool WriteBytesUnlogged(const std::string& path, std::span<const std::uint8_t> bytes,
                                   std::string* failure);
    static bool WriteText(const std::string& path, std::string_view text,
                          FileAccess access = FileAccess::Everyone);

    // Renames `from` to `to` (in the same file system), replacing any file there.
    static bool Move(const std::string& from, const std::string& to);

    // Removes the file `path`; a folder is not removed.
    static bool Delete(const std::string& path);

    // True for a file or a folder.
    static bool Exists(const std::string& path);
    // Creates `folder` and its missing parents; a folder that is already there is fine.
    static bool CreateFolders(const std::string& folder);
};

}  // namespace engine
