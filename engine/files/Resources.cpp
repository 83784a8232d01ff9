/*
 * Maps resource paths to files under the assets folder and loads or lists them. The loaders share
 * FindFile, which refuses paths that leave the root, tries the extensions of the wanted kind in
 * order and logs when none fits; the file then goes to Files and, for pictures, on to
 * DecodePicture. The list functions run the other way, from files on disk back to paths without
 * extension, through the same Admitted check and extension table. The root is process-wide state,
 * asked for anew on each call.
 */
#include "engine/files/Resources.h"

#include <array>
#include <filesystem>
#include <set>
#include <span>

#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Text extensions first, then picture, then sound extensions, each group in lookup order.
constexpr std::array<std::string_view, 7> kExtensions = {".txt",  ".json", ".png", ".jpg",
                                                         ".jpeg", ".ogg",  ".wav"};
// These counts cut kExtensions into its groups, so an extension added to the text or picture group
// must raise its count; sound takes whatever is left.
constexpr std::size_t kTextExtensionCount = 2;
constexpr std::size_t kPictureExtensionCount = 3;

// With the present table, Picture starts at 2 and takes 3 (.png, .jpg, .jpeg) and Sound starts at
// 5 (.ogg, .wav). The spans point into the static table, so they stay valid.
std::span<const std::string_view> ExtensionsOf(ResourceKind kind) {
    const std::span<const std::string_view> all(kExtensions);
    switch (kind) {
        case ResourceKind::Text:
            return all.first(kTextExtensionCount);
        case ResourceKind::Picture:
            return all.subspan(kTextExtensionCount, kPictureExtensionCount);
        case ResourceKind::Sound:
            return all.subspan(kTextExtensionCount + kPictureExtensionCount);
        case ResourceKind::Any:
            break;
    }
    return all;
}

std::string FindDefaultRoot() {
    std::error_code ec;
    // The link names the running binary itself, so the search does not depend on the working
    // directory. If it cannot be read, the build-time folder is used.
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed (<prefix>/bin beside <prefix>/share/menu-trainer/assets) first: an
        // installed game must not pick up a folder that merely lies three levels above it.
        for (const char* fromBinary : {MENU_TRAINER_ASSETS_FROM_BINARY, "../../../assets"}) {
            // Joined as text and then folded: /g/build/x/bin with ../../../assets gives /g/assets.
            const fs::path candidate = (executable.parent_path() / fromBinary).lexically_normal();
            if (fs::is_directory(candidate, ec)) {
                return candidate.string();
            }
        }
    }
    return MENU_TRAINER_ASSETS_DIR;
}

std::string& ConfiguredRoot() {
    static std::string root;
    return root;
}

// Resource paths name content, but one read from data could still try to leave the root.
bool Admitted(std::string_view path) {
    // A NUL would end the path early in a C call, so the file opened would differ from the path
    // checked.
    bool escapes = (!path.empty() && path.front() == '/') || path.find('\0') != path.npos;
    // Compares whole segments, so "a..b" passes and "a/../b" does not: there the second segment
    // runs from 2 to 4. The last segment ends at the path's size, which puts `start` past it and
    // ends the loop.
    for (std::size_t start = 0; !escapes && start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        escapes = path.substr(start, end - start) == "..";
        start = end + 1;
    }
    if (escapes) {
        Log::Error("resource path \"" + std::string(path) +
                   "\" is refused: resource paths are relative to the assets folder and may not "
                   "be absolute or contain \"..\"");
    }
    return !escapes;
}

// The first file of `path` with an extension of `kind`, in their order.
std::optional<fs::path> FindFile(std::string_view path, ResourceKind kind) {
    if (path.empty()) {
        Log::Error("an empty resource path was asked for; name the resource to load");
        return std::nullopt;
    }
    if (!Admitted(path)) {
        return std::nullopt;
    }
    std::string tried;
    for (const std::string_view extension : ExtensionsOf(kind)) {
        // The extension is appended as text; replace_extension would cut a name such as "v1.2" at
        // its dot.
        const fs::path file =
            fs::path(Resources::Root()) / (std::string(path) + std::string(extension));
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) {
            return file;
        }
        tried += tried.empty() ? "" : ", ";
        tried += extension;
    }
    Log::Error("resource \"" + std::string(path) + "\" not found in " + Resources::Root() +
               " (tried " + tried + "); check the name and the assets folder");
    return std::nullopt;
}

}  // namespace

void Resources::SetRoot(std::string folder) {
    ConfiguredRoot() = std::move(folder);
}

const std::string& Resources::Root() {
    // Searched once, on the first call, and then kept, so a folder made later is not noticed.
    static const std::string defaultRoot = FindDefaultRoot();
    return ConfiguredRoot().empty() ? defaultRoot : ConfiguredRoot();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const std::optional<fs::path> file = FindFile(path, ResourceKind::Text);
    if (!file) {
        return std::nullopt;
    }
    return Files::ReadText(file->string());
}

std::optional<Picture> Resources::LoadPicture(std::string_view path) {
    const std::optional<fs::path> file = FindFile(path, ResourceKind::Picture);
    if (!file) {
        return std::nullopt;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = Files::ReadBytes(file->string());
    if (!bytes) {
        return std::nullopt;
    }
    std::string error;
    // FindFile and ReadBytes log their own failures; only the decoder's reason still has to be
    // logged here.
    std::optional<Picture> picture = DecodePicture(*bytes, &error);
    if (!picture) {
        Log::Error("picture resource \"" + std::string(path) + "\" (" + file->string() +
                   ") does not decode: " + error + "; replace it with a valid PNG or JPEG");
    }
    return picture;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path,
                                                              ResourceKind kind) {
    const std::optional<fs::path> file = FindFile(path, kind);
    if (!file) {
        return std::nullopt;
    }
    return Files::ReadBytes(file->string());
}

namespace {

// Resource paths of the resources of `kind` in `folder`, and below it with a recursive iterator.
template <class Iterator>
std::vector<std::string> ListResources(std::string_view folder, ResourceKind kind) {
    while (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    if (!Admitted(folder)) {
        return {};
    }
    const fs::path root(Resources::Root());
    const fs::path directory = folder.empty() ? root : root / folder;
    std::error_code ec;
    Iterator entries(directory, ec);
    if (ec) {
        Log::Error("resource folder \"" + std::string(folder) + "\" cannot be listed in " +
                   Resources::Root() + ": " + ec.message());
        return {};
    }
    const std::string prefix = folder.empty() ? "" : std::string(folder) + "/";
    // Entry paths begin with `directory`, so this length cuts it off. With root /a and folder b,
    // /a/b/c/d.txt loses 4 characters and then the slash, becomes "b/c/d.txt" with the prefix and
    // "b/c/d" without the extension. A root that ends in a slash may leave no slash to erase.
    const std::size_t base = directory.generic_string().size();
    const std::span<const std::string_view> extensions = ExtensionsOf(kind);
    std::set<std::string> found;
    for (; !ec && entries != Iterator(); entries.increment(ec)) {
        // Kept apart from `ec`, which ends the loop: one unreadable entry is skipped and the
        // listing goes on.
        std::error_code unreadable;
        if (!entries->is_regular_file(unreadable)) {
            continue;
        }
        std::string inside = entries->path().generic_string().substr(base);
        inside.erase(0, inside.find_first_not_of('/'));
        const std::string name = prefix + inside;
        const std::size_t fileName = entries->path().filename().string().size();
        for (const std::string_view extension : extensions) {
            // A file named just ".txt" would give an empty name, so the file name must be longer
            // than the extension.
            if (fileName > extension.size() && name.ends_with(extension)) {
                found.insert(name.substr(0, name.size() - extension.size()));
                break;
            }
        }
    }
    return {found.begin(), found.end()};
}

}  // namespace

std::vector<std::string> Resources::ListFolder(std::string_view folder, ResourceKind kind) {
    return ListResources<fs::directory_iterator>(folder, kind);
}

std::vector<std::string> Resources::ListFolderTree(std::string_view folder, ResourceKind kind) {
    return ListResources<fs::recursive_directory_iterator>(folder, kind);
}

}  // namespace engine
