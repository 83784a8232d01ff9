#pragma once

#include <string>
#include <vector>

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
ImportResult ImportMenu(MenuStore& store, const std::string& menuPath,
                        const std::string& imagesDir);

}  // namespace backoffice
