#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/Database.h"
#include "backoffice/MenuStore.h"

namespace backoffice {

struct Draft {
    // Grows with every change of the draft, and with every publish.
    std::int64_t version = 0;
    Menu menu;
};

struct DraftPublishResult {
    std::optional<std::int64_t> version;  // the new version's number, when published
    std::vector<std::string>
        missingPictures;        // named by the draft but neither uploaded nor published
    bool draftChanged = false;  // saved again meanwhile; nothing was published
};

// The menu a manager edits before the game gets it, and the pictures uploaded for it. Until
// it is first changed, and again after each publish, the draft is the published menu.
class MenuDraft {
public:
    MenuDraft(Database& database, MenuStore& store);

    Draft Load();
    // `menu` must have passed ParseMenuDocument. Returns the draft's new version; nullopt,
    // saving nothing, when `basedOn` is given and the draft has moved past it, so one
    // manager's edit never silently undoes another's.
    std::optional<std::int64_t> Save(const Menu& menu,
                                     std::optional<std::int64_t> basedOn = std::nullopt);
    // `bytes` must be a picture already checked (AcceptUpload).
    void AddPicture(const std::string& name, std::span<const std::uint8_t> bytes);
    // A picture the draft may name: uploaded since the last publish, or the published one.
    std::optional<std::vector<std::uint8_t>> FindPicture(std::string_view name);

    // Makes the draft the game's menu, as a new version; nothing changes when a picture it
    // names is missing, or when the draft is saved again while this runs.
    DraftPublishResult Publish(const Publication& publication);
    // Publishes an older version again; the draft becomes that menu too.
    std::optional<std::int64_t> Republish(std::int64_t number, const Publication& publication);

private:
    Database& database;
    MenuStore& store;
};

}  // namespace backoffice
