#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backoffice/Accounts.h"
#include "backoffice/Clock.h"
#include "backoffice/HttpMessage.h"
#include "backoffice/HttpServer.h"
#include "backoffice/MenuDraft.h"
#include "backoffice/MenuStore.h"
#include "backoffice/Sessions.h"

namespace backoffice {

// The manager pages' API, every path under /api/Admin/:
//   GET  Session                  -> {email, role, csrfToken}
//   GET  Menu                     -> {version, menu}: the draft in the GetMenu format
//   PUT  Menu                     the GetMenu format -> {version}; 400 {error, path}; 409
//                                    when If-Match names a draft version since replaced
//   POST Images?fileName=NAME     a picture's bytes -> 201 {fileName, width, height}; 400
//   GET  Images?fileName=&width=&height= -> a picture the draft may name, fitted
//   POST Publish                  -> {version}; 400 for a missing picture, 409 when the
//                                    draft changed meanwhile
//   GET  Versions                 -> [{number, publishedBy, publishedAt, categories, meals}]
//   POST Versions/N/Publish       -> {version}; 404 for no such version
// Any signed-in account may read; a change needs the manager role (else 403) and the
// X-CSRF-Token of its session (else 403). Without a live session: 460, as for the game.
class AdminApi {
public:
    static constexpr std::string_view kPrefix = "/api/Admin/";

    AdminApi(Database& database, Accounts& accounts, Sessions& sessions, MenuStore& store,
             Clock clock);

    // May wait for the database: on a worker only.
    HttpReply Handle(const HttpRequest& request);

    // The paths whose bodies are larger than the game's requests.
    static std::vector<LargeBody> LargeBodies();

private:
    struct Caller {
        User user;
        std::string sessionToken;
    };
    std::optional<Caller> SignedIn(const HttpRequest& request);
    // Empty when the caller may change the menu; else the refusal.
    std::optional<HttpReply> RefuseChange(const HttpRequest& request, const Caller& caller);

    HttpReply PutMenu(const HttpRequest& request);
    HttpReply PostImage(const HttpRequest& request);
    HttpReply GetImage(const HttpRequest& request);
    HttpReply Publish(const Caller& caller);
    HttpReply Versions();
    HttpReply Republish(const std::string& number, const Caller& caller);

    Accounts& accounts;
    Sessions& sessions;
    MenuStore& store;
    MenuDraft draft;
    Clock clock;
};

}  // namespace backoffice
