/*
 * Answers the manager pages' requests by routing each one to the menu draft, the pictures or the
 * published versions. Handle first finds the signed-in caller, then serves the reading routes, and
 * lets a changing route through only after RefuseChange has checked the role and the CSRF token.
 * The handlers behind it rely on that order and do not check the caller again. Edits go to the
 * draft, and Publish or Republish makes a numbered version from it or from an older one. Failures
 * come back as HTTP replies with a status that tells the page what to do.
 */
#include "backoffice/AdminApi.h"

#include <charconv>

#include "backoffice/CsrfToken.h"
#include "backoffice/Images.h"
#include "backoffice/JsonReply.h"
#include "backoffice/PictureUpload.h"

namespace backoffice {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxMenuBytes = 1024 * 1024;
constexpr std::string_view kVersionsPath = "Versions/";
constexpr std::string_view kRepublishSuffix = "/Publish";

// Accepts the text only when all of it is one number from 0 up. "12" gives 12; "12a" stops early,
// "-1" is negative, and empty or overflowing text fails, so each of these gives nullopt.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < 0) {
        return std::nullopt;
    }
    return number;
}

HttpReply SessionExpired() {
    return ErrorReply(460, "session expired");
}

}  // namespace

AdminApi::AdminApi(Database& database, Accounts& accounts, Sessions& sessions, MenuStore& store,
                   Clock clock)
    : accounts(accounts),
      sessions(sessions),
      store(store),
      draft(database, store),
      clock(std::move(clock)) {}

// The server needs these limits by path, because a whole menu or a picture outgrows the size
// allowed for other requests.
std::vector<LargeBody> AdminApi::LargeBodies() {
    return {{std::string(kPrefix) + "Menu", kMaxMenuBytes},
            {std::string(kPrefix) + "Images", kMaxUploadBytes}};
}

std::optional<AdminApi::Caller> AdminApi::SignedIn(const HttpRequest& request) {
    // A request may carry several session tokens. The first one that is live and whose user still
    // exists wins, so a stale token or a removed account does not hide a good one behind it. The
    // token is kept with the user because the CSRF token is derived from it.
    for (const std::string& token : SessionTokens(request)) {
        if (const std::optional<std::int64_t> userId = sessions.Use(token)) {
            if (std::optional<User> user = accounts.FindById(*userId)) {
                return Caller{std::move(*user), token};
            }
        }
    }
    return std::nullopt;
}

std::optional<HttpReply> AdminApi::RefuseChange(const HttpRequest& request, const Caller& caller) {
    // The role is looked up afresh with the user on each request, so a changed role counts at
    // once, even in an old session.
    if (caller.user.role != Role::Manager) {
        return ErrorReply(403, "only a manager may change the menu");
    }
    if (!CsrfTokenMatches(request.Header("X-CSRF-Token"), caller.sessionToken)) {
        return ErrorReply(403, "the page's X-CSRF-Token is missing or stale; reload the page");
    }
    return std::nullopt;
}

HttpReply AdminApi::Handle(const HttpRequest& request) {
    const std::string path = request.Path();
    // The path must start with kPrefix; the caller has to route by it. The route is a view into
    // path, so path must stay alive and unchanged until the end of the method.
    const std::string_view route = std::string_view(path).substr(kPrefix.size());
    // Signing in comes before routing, so without a session even an unknown route gets 460 and not
    // 404.
    const std::optional<Caller> caller = SignedIn(request);
    if (!caller) {
        return SessionExpired();
    }
    const bool get = request.method == "GET";
    if (get && route == "Session") {
        return JsonReply(200, {{"email", caller->user.email},
                               {"role", RoleName(caller->user.role)},
                               {"csrfToken", CsrfTokenFor(caller->sessionToken)}});
    }
    if (get && route == "Menu") {
        const Draft current = draft.Load();
        return JsonReply(200, {{"version", current.version}, {"menu", MenuToJson(current.menu)}});
    }
    if (get && route == "Images") {
        return GetImage(request);
    }
    if (get && route == "Versions") {
        return Versions();
    }
    const bool put = request.method == "PUT";
    const bool post = request.method == "POST";
    // The size test keeps the two ends from sharing a slash. "Versions/Publish" has 16 characters
    // and passes both text tests, but 16 is not above 9 + 8 = 17. "Versions/3/Publish" has 18 and
    // leaves one character for the number.
    const bool republish = post && route.starts_with(kVersionsPath) &&
                           route.ends_with(kRepublishSuffix) &&
                           route.size() > kVersionsPath.size() + kRepublishSuffix.size();
    const bool change = (put && route == "Menu") || (post && route == "Images") ||
                        (post && route == "Publish") || republish;
    // A new changing route must be added to the change test above, or it ends here as not found.
    if (!change) {
        return ErrorReply(404, "not found");
    }
    if (std::optional<HttpReply> refusal = RefuseChange(request, *caller)) {
        return std::move(*refusal);
    }
    // The method alone is enough, since Menu is the only PUT route that gets this far.
    if (put) {
        return PutMenu(request);
    }
    if (route == "Images") {
        return PostImage(request);
    }
    if (route == "Publish") {
        return Publish(*caller);
    }
    // Only republish is left. For "Versions/3/Publish" this cuts from position 9 with length 18 -
    // 9 - 8 = 1, which gives "3".
    return Republish(
        std::string(route.substr(kVersionsPath.size(),
                                 route.size() - kVersionsPath.size() - kRepublishSuffix.size())),
        *caller);
}

HttpReply AdminApi::PutMenu(const HttpRequest& request) {
    // A prefix test, so that a charset parameter after the type is accepted.
    if (!request.Header("Content-Type").starts_with("application/json")) {
        return ErrorReply(415, "send the menu as application/json");
    }
    // If-Match names the draft version the page changed; without it the menu replaces any.
    const std::string_view basedOnText = request.Header("If-Match");
    const std::optional<std::int64_t> basedOn = ParseWholeNumber(basedOnText);
    // An absent header and an unreadable one both parse to nullopt. Only the text tells them
    // apart, and treating a bad value as absent would overwrite someone else's draft.
    if (!basedOnText.empty() && !basedOn) {
        return ErrorReply(400, "If-Match takes the draft version the menu was changed from");
    }
    const MenuParseResult parsed = ParseMenuDocument(request.body);
    if (!parsed.problems.empty()) {
        // Only the first problem is reported, with its path in the document, so the page can point
        // to it.
        const MenuProblem& first = parsed.problems.front();
        return JsonReply(400, {{"error", first.message}, {"path", first.path}});
    }
    const std::optional<std::int64_t> version = draft.Save(parsed.menu, basedOn);
    if (!version) {
        return ErrorReply(409, "the draft was changed meanwhile; load it again");
    }
    return JsonReply(200, {{"version", *version}});
}

HttpReply AdminApi::PostImage(const HttpRequest& request) {
    const std::string given = request.Query("fileName").value_or("");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(request.body.data());
    // The upload is checked as a view of the request body, which outlives the call.
    UploadResult upload = AcceptUpload(given, {bytes, request.body.size()});
    if (!upload.picture) {
        return ErrorReply(400, upload.error);
    }
    draft.AddPicture(upload.picture->name, upload.picture->bytes);
    // The name comes from the accepted picture and not from the query, so the page learns the one
    // it is stored under.
    return JsonReply(201, {{"fileName", upload.picture->name},
                           {"width", upload.picture->size.width},
                           {"height", upload.picture->size.height}});
}

HttpReply AdminApi::GetImage(const HttpRequest& request) {
    const std::optional<PictureQuery> query = ReadPictureQuery(request);
    if (!query) {
        return ErrorReply(400, "Images needs fileName, and width and height from 1 to " +
                                   std::to_string(kMaxRequestedSide));
    }
    const std::optional<std::vector<std::uint8_t>> bytes = draft.FindPicture(query->fileName);
    if (!bytes) {
        return ErrorReply(404, "no picture of that name");
    }
    std::string error;
    std::optional<ImageReply> image = RenderImage(*bytes, query->fileName, query->box, error);
    if (!image) {
        // The detail in error is not passed on to the page.
        return ErrorReply(500, "the picture cannot be served");
    }
    HttpReply reply;
    reply.contentType = image->contentType;
    reply.body = std::make_shared<const std::string>(image->body.begin(), image->body.end());
    // The browser may not store the reply, so showing the picture again asks the draft again.
    reply.headers.push_back({"Cache-Control", "no-store"});
    return reply;
}

HttpReply AdminApi::Publish(const Caller& caller) {
    const DraftPublishResult result = draft.Publish({caller.user.email, clock()});
    if (!result.missingPictures.empty()) {
        return ErrorReply(400, "the picture " + result.missingPictures.front() +
                                   " is not uploaded; upload it again");
    }
    if (result.draftChanged) {
        return ErrorReply(409, "the draft was changed meanwhile; publish again");
    }
    // The version is read only after both failures have been ruled out.
    return JsonReply(200, {{"version", *result.version}});
}

HttpReply AdminApi::Versions() {
    // Made as an array from the start, so that having no versions gives [] and not null.
    json list = json::array();
    for (const MenuVersion& version : store.Versions()) {
        list.push_back({{"number", version.number},
                        {"publishedBy", version.publication.by},
                        {"publishedAt", version.publication.at},
                        {"categories", version.categories},
                        {"meals", version.meals}});
    }
    return JsonReply(200, list);
}

HttpReply AdminApi::Republish(const std::string& number, const Caller& caller) {
    const std::optional<std::int64_t> parsed = ParseWholeNumber(number);
    // Text that is no number never reaches the draft and ends in the same 404 as an unknown
    // version.
    const std::optional<std::int64_t> version =
        parsed ? draft.Republish(*parsed, {caller.user.email, clock()}) : std::nullopt;
    if (!version) {
        return ErrorReply(404, "no version " + Printable(number));
    }
    return JsonReply(200, {{"version", *version}});
}

}  // namespace backoffice
