#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pictures/Picture.h"

namespace engine {

enum class ResourceKind { Any, Text, Picture, Sound };

// Content shipped with the game, found by resource path: "/"-separated, relative to the assets
// folder and without the file's extension ("Localization/Languages/text-English"). On disk the
// file carries an extension, tried in a fixed order: .txt then .json for text, .png then .jpg
// then .jpeg for pictures, .ogg then .wav for sounds. Paths that are absolute or contain a ".."
// segment are refused, as is anything not found; each refusal and failure is logged and gives an
// empty result. Process-wide; use it from the main thread.
class Resources {
public:
    // The assets folder. Until set (or after setting it to ""), it is the first folder that
    // exists of <executable's folder>/../share/menu-trainer/assets (an installed game) and
    // <executable's folder>/../../../assets (binaries live in build/<preset>/bin/), else the
    // source tree's assets folder known at build time.
    static void SetRoot(std::string folder);
    static const std::string& Root();

    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<Picture> LoadPicture(std::string_view path);
    // The file's bytes as they are, for resources decoded elsewhere (sounds).
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path,
                                                              ResourceKind kind);

    // Resource paths of the resources of `kind` directly inside `folder` (a trailing "/" is
    // fine; "" is the root), sorted by byte value, each once even when several extensions of it
    // exist. Sub-folders are not entered.
    static std::vector<std::string> ListFolder(std::string_view folder,
                                               ResourceKind kind = ResourceKind::Any);
    // The same for `folder` and every folder below it, all in one sorted list.
    static std::vector<std::string> ListFolderTree(std::string_view folder,
                                                   ResourceKind kind = ResourceKind::Any);
};

}  // namespace engine
