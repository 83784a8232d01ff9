#pragma once

#include <string>
#include <vector>

#include "backoffice/Clock.h"
#include "backoffice/MenuStore.h"

namespace backoffice {

// The largest picture side accepted; GetImage never has to decode anything bigger.
inline constexpr int kMaxStoredPictureSide = 4096;

struct ImportResult {
    std::vector<std::string> errors;  // empty when the menu was imported
    std::size_t categories = 0;
    std::size_t meals = 0;
    std::size_t pictures = 0;
};

// Reads a menu in the GetMenu reply format from `menuPath` and takes every picture it names
// from `imagesDir` (which must hold each one as a PNG or JPEG file of that name). Nothing is
// imported unless the menu and all of its pictures are good; the errors say what is not.
// The menu becomes a new version, published by `publication`.
ImportResult ImportMenu(MenuStore& store, const std::string& menuPath, const std::string& imagesDir,
                        const Publication& publication = {"import-menu", SystemSeconds()});

}  // namespace backoffice
