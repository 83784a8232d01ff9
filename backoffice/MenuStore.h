#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/Database.h"
#include "backoffice/MenuDocument.h"

namespace backoffice {

// What was read, with the menu revision it was read at. The revision grows with every
// Replace, by any process using the database file.
struct StoredMenu {
    std::int64_t revision = 0;
    Menu menu;
};

struct StoredPicture {
    std::int64_t revision = 0;
    std::vector<std::uint8_t> bytes;
};

// Picture bytes by picture name.
using PictureFiles = std::map<std::string, std::vector<std::uint8_t>>;

// Who made a menu the game's menu, and when (seconds since the Unix epoch).
struct Publication {
    std::string by;
    std::int64_t at = 0;
};

struct MenuVersion {
    std::int64_t number = 0;
    Publication publication;
    std::size_t categories = 0;
    std::size_t meals = 0;
};

struct VersionContent {
    Menu menu;
    PictureFiles pictures;
};

// Runs inside the transaction that publishes, so what it writes lands with the menu or not at
// all.
using AlongsidePublish = std::function<void(Connection&)>;

// The restaurant's menu the game gets, its pictures (the files' bytes, by picture name), and
// every menu published before as a numbered version. A version keeps its pictures by their
// hash, so pictures that several versions share are stored once.
class MenuStore {
public:
    explicit MenuStore(Database& database);

    // Replaces the whole menu and every picture in one transaction, and keeps them as the
    // next version, whose number it returns: on any failure the old menu stays. `menu` must
    // have passed ParseMenuDocument.
    std::int64_t Replace(const Menu& menu, const PictureFiles& pictures,
                         const Publication& publication, const AlongsidePublish& alongside = {});
    // Publishes version `number` again, as a new version; nullopt when there is no such one.
    std::optional<std::int64_t> Republish(std::int64_t number, const Publication& publication,
                                          const AlongsidePublish& alongside = {});

    // Newest first.
    std::vector<MenuVersion> Versions();
    std::optional<VersionContent> LoadVersion(std::int64_t number);

    StoredMenu Load();
    std::optional<StoredPicture> FindPicture(std::string_view name);
    std::int64_t Revision();
    bool Empty();

    // Counts the Replace calls of this object: a cache in this process sees an import at once,
    // without asking the database.
    std::uint64_t ReplacedHere() const { return replacedHere.load(); }

private:
    Database& database;
    std::atomic<std::uint64_t> replacedHere = 0;
};

}  // namespace backoffice
