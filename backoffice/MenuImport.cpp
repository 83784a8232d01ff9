/*
 * Imports a menu file and a folder of pictures into the store, all or nothing. The text is parsed
 * first, then each picture the menu names is read, decoded and measured, with faults from both
 * stages gathered in one list. The store is called only when that list is empty, and the counts in
 * the result are filled in after it returns.
 */
#include "backoffice/MenuImport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/pictures/PictureCodec.h"

namespace backoffice {
namespace {

namespace fs = std::filesystem;

// An empty file gives an empty vector, while nullopt means that it could not be opened.
std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

}  // namespace

ImportResult ImportMenu(MenuStore& store, const std::string& menuPath, const std::string& imagesDir,
                        const Publication& publication) {
    ImportResult result;
    const std::optional<std::vector<std::uint8_t>> text = ReadFile(menuPath);
    if (!text) {
        result.errors.push_back("cannot read the menu file " + menuPath);
        return result;
    }
    MenuParseResult parsed = ParseMenuDocument(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    // Does not return on menu faults, so the pictures of whatever could be parsed are checked too
    // and one run reports both kinds.
    result.errors = std::move(parsed.errors);

    std::error_code error;
    // The overload with an error code reports a failed lookup as false instead of throwing, so it
    // ends up as an ordinary import error.
    if (!fs::is_directory(imagesDir, error)) {
        result.errors.push_back("the picture folder " + imagesDir + " does not exist");
        return result;
    }
    PictureFiles pictures;
    std::vector<std::string> missing;
    for (const std::string& name : ImageNames(parsed.menu)) {
        // ImageNames holds only names that passed IsSafeImageName, so this stays in the folder.
        const fs::path path = fs::path(imagesDir) / name;
        std::optional<std::vector<std::uint8_t>> bytes;
        if (fs::is_regular_file(path, error)) {
            bytes = ReadFile(path);
        }
        if (!bytes) {
            missing.push_back(name);
            continue;
        }
        std::string reason;
        // Decoding serves only to prove that the picture reads and to learn its size; the bytes of
        // the file itself are what gets stored.
        const std::optional<engine::Picture> picture = engine::DecodePicture(*bytes, &reason);
        if (!picture) {
            result.errors.push_back("the picture " + path.string() + " cannot be read: " + reason);
            continue;
        }
        if (picture->width > kMaxStoredPictureSide || picture->height > kMaxStoredPictureSide) {
            result.errors.push_back("the picture " + path.string() + " is " +
                                    std::to_string(picture->width) + "x" +
                                    std::to_string(picture->height) + " pixels; at most " +
                                    std::to_string(kMaxStoredPictureSide) + " a side is stored");
            continue;
        }
        pictures.emplace(name, std::move(*bytes));
    }
    // Missing pictures are gathered into one message, while unreadable and oversized ones get a
    // message each.
    if (!missing.empty()) {
        result.errors.push_back("pictures missing from " + imagesDir + ": " + JoinNames(missing));
    }
    // Nothing has been written up to this point, so a failed import leaves the stored menu as it
    // was.
    if (!result.errors.empty()) {
        return result;
    }

    store.Replace(parsed.menu, pictures, publication);
    result.categories = parsed.menu.categories.size();
    for (const MenuCategory& category : parsed.menu.categories) {
        result.meals += category.menuItems.size();
    }
    result.pictures = pictures.size();
    return result;
}

}  // namespace backoffice
