/*
 * Answers the HTTP requests for sign-in, the menu, its pictures, the admin API and the web app's
 * pages. Handle picks the route; a menu or picture request is answered at once when memory holds
 * both a live session and the data, and otherwise moves to a worker that may wait for the
 * database. A sign-in passes the throttle, then a separate pool that checks passwords, and ends
 * with a session cookie. The menu cache supplies the revision under which the rendering cache is
 * searched, so a picture comes from memory only while the menu there is fresh.
 */
#include "backoffice/Server.h"

#include <algorithm>
#include <latch>
#include <nlohmann/json.hpp>
#include <thread>

#include "backoffice/Accounts.h"
#include "backoffice/AdminApi.h"
#include "backoffice/EntityTag.h"
#include "backoffice/Images.h"
#include "backoffice/JsonReply.h"
#include "backoffice/MenuCache.h"
#include "backoffice/MenuStore.h"
#include "backoffice/RenderingCache.h"
#include "backoffice/ServerLog.h"
#include "backoffice/SessionCookie.h"
#include "backoffice/SignInBody.h"
#include "backoffice/WebApp.h"
#include "backoffice/WorkerPool.h"

namespace backoffice {
namespace {

using nlohmann::json;

constexpr int kSessionRefused = 460;
constexpr const char* kJson = "application/json; charset=utf-8";
// A picture is for signed-in users, so "private" keeps it out of shared caches. The user's own
// browser may reuse it for an hour without asking.
constexpr const char* kPictureCaching = "private, max-age=3600";

HttpReply MenuReply(const PublishedMenu& menu) {
    HttpReply reply;
    reply.contentType = kJson;
    reply.body = menu.reply;
    // Nothing may store the menu, so each view comes back here and has its session checked again.
    reply.headers.push_back({"Cache-Control", "no-store"});
    return reply;
}

// Both caching headers are set before the tag comparison, because a 304 must carry them too; it
// has no body, and the browser goes on using its own copy.
HttpReply PictureReply(const HttpRequest& request,
                       const std::shared_ptr<const Rendering>& rendering) {
    HttpReply reply;
    reply.headers.push_back({"Cache-Control", kPictureCaching});
    reply.headers.push_back({"ETag", rendering->entityTag});
    const std::vector<std::string_view> tags = request.HeaderValues("If-None-Match");
    // The header may occur more than once in a request, and one occurrence that names the tag is
    // enough.
    if (std::any_of(tags.begin(), tags.end(), [&](std::string_view header) {
            return NoneMatchNames(header, rendering->entityTag);
        })) {
        reply.status = 304;
        return reply;
    }
    reply.contentType = rendering->contentType;
    // Shares the rendering: the cache may drop it while the reply is still being sent.
    reply.body = std::shared_ptr<const std::string>(rendering, &rendering->body);
    return reply;
}

HttpReply SessionExpired() {
    return ErrorReply(kSessionRefused, "session expired");
}

HttpReply BadPictureQuery() {
    return ErrorReply(400, "GetImage needs fileName, and width and height from 1 to " +
                               std::to_string(kMaxRequestedSide));
}

// Adds the admin API's entries to those already in the limits instead of replacing them.
HttpLimits WithAdminBodies(HttpLimits limits) {
    for (LargeBody& large : AdminApi::LargeBodies()) {
        limits.largeBodies.push_back(std::move(large));
    }
    return limits;
}

// The manager pages run no inline script, load nothing from elsewhere and are never framed;
// a reply is never taken for another type than it says.
std::vector<HttpHeader> SecurityHeaders() {
    // base-uri, form-action and frame-ancestors do not fall back to default-src, so each has to be
    // named here.
    return {{"Content-Security-Policy",
             "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' blob: "
             "data:; connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'self'; "
             "frame-ancestors 'none'"},
            {"X-Content-Type-Options", "nosniff"},
            {"X-Frame-Options", "DENY"},
            {"Referrer-Policy", "no-referrer"}};
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown, and the lower bound turns that into
// 2 workers. 12 hardware threads give 6, and 64 give 8.
std::size_t DefaultWorkerCount() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 2, 8);
}

// The state and handlers behind BackOfficeServer. Members are built in the order of their
// declaration, not of the initialiser list, and destroyed in reverse. The caches and the admin API
// are handed members declared above them, so a new member belongs after whatever it is built from
// and before the two pools.
struct BackOfficeServer::Routes {
    Routes(Database& database, ServerSettings settings, Clock clock)
        : settings(settings),
          accounts(database, clock),
          sessions(database, settings.sessions, clock),
          throttle(MakeSignInThrottle(database, settings.throttle, clock)),
          menu(database),
          menuCache(menu, clock),
          renderings(settings.renderingCacheBytes),
          admin(database, accounts, sessions, menu, clock),
          webApp(settings.webAppDir),
          http(WithAdminBodies(settings.http),
               {[this](HttpRequest request, Responder respond) {
                    // The handler holds `this`, so a Routes must stay at one address;
                    // BackOfficeServer keeps it behind a unique_ptr.
                    Handle(std::move(request), std::move(respond));
                },
                ErrorReply,
                [](const HttpRequest& request, int status) {
                    // The client chooses the method and the path, so both go through Printable
                    // before they reach the log.
                    LogInfo(Printable(request.method) + " " + Printable(request.Path()) + " " +
                            std::to_string(status) + " (" + request.remoteAddress + ")");
                },
                SecurityHeaders()}),
          workers(settings.workers, settings.maxQueuedWork),
          passwordCheckers(settings.passwordCheckers, settings.maxQueuedSignIns) {}

    // Before the server listens, every password checker checks one unknown e-mail: that makes
    // the hash unknown e-mails are checked against, and maps the 19 MiB each thread hashes in,
    // so the first sign-ins after a start take no longer than the later ones.
    void WarmPasswordCheckers();

    void Handle(HttpRequest request, Responder respond);
    void SignIn(HttpRequest request, const Responder& respond);
    // Counts the attempt, then checks the password on a password checker, or refuses it.
    void TrySignIn(HttpRequest request, const Responder& respond, std::string email,
                   std::string password);
    void GetMenu(HttpRequest request, const Responder& respond);
    void GetImage(HttpRequest request, const Responder& respond);

    // From memory over every session token of the request.
    SessionAnswer RememberedSession(const HttpRequest& request);
    // May wait for the database: on a worker only.
    bool SignedIn(const HttpRequest& request);
    HttpReply RenderedPicture(const HttpRequest& request, const PictureQuery& query);

    // Runs `work(request, respond)` on one of `pool`'s threads; 503 at once when too much work
    // is queued, 500 (logged) when it throws.
    template <typename Work>
    void OnWorker(WorkerPool& pool, HttpRequest request, const Responder& respond, Work work);
    // A GET for the signed-in only: answered by `fromMemory(request)` when memory knows the
    // session is live and that gives a reply, else by `fromWorker(request)` on a worker once
    // the database has confirmed the session.
    template <typename FromMemory, typename FromWorker>
    void SignedInGet(HttpRequest request, const Responder& respond, FromMemory fromMemory,
                     FromWorker fromWorker);

    ServerSettings settings;
    Accounts accounts;
    Sessions sessions;
    std::unique_ptr<SignInThrottle> throttle;
    MenuStore menu;
    MenuCache menuCache;
    RenderingCache renderings;
    AdminApi admin;
    WebApp webApp;
    HttpServer http;
    // Last, so that their running tasks, which use everything above, end before the rest goes.
    WorkerPool workers;
    // A pool apart from `workers`, with its own queue limit, so a rush of slow password checks
    // cannot take the threads or queue places that menus and pictures need.
    WorkerPool passwordCheckers;
};

void BackOfficeServer::Routes::WarmPasswordCheckers() {
    const auto threads = static_cast<std::ptrdiff_t>(passwordCheckers.Threads());
    // Each waits for all, so every thread takes one.
    std::latch started(threads);
    std::latch done(threads);
    for (std::ptrdiff_t i = 0; i < threads; ++i) {
        const bool queued = passwordCheckers.TryPost([&] {
            started.arrive_and_wait();
            accounts.CheckSignIn("", "");
            done.count_down();
        });
        if (!queued) {
            return;
        }
    }
    done.wait();
}

// Tests the routes in order, and the order matters: the admin prefix comes before the web app, so
// no page can answer below it. A known API path with the wrong method is not refused here but
// falls through, so a POST to GetMenu ends as a 404. Pages are answered on the calling thread,
// while admin requests always go to a worker.
void BackOfficeServer::Routes::Handle(HttpRequest request, Responder respond) {
    const std::string path = request.Path();
    if (path == "/api/Account/SignIn" && request.method == "POST") {
        SignIn(std::move(request), respond);
    } else if (path == "/api/Menu/GetMenu" && request.method == "GET") {
        GetMenu(std::move(request), respond);
    } else if (path == "/api/Images/GetImage" && request.method == "GET") {
        GetImage(std::move(request), respond);
    } else if (path.starts_with(AdminApi::kPrefix)) {
        OnWorker(workers, std::move(request), respond,
                 [this](const HttpRequest& request, const Responder& respond) {
                     respond(admin.Handle(request));
                 });
    } else if (std::optional<HttpReply> page =
                   request.method == "GET" ? webApp.Find(path) : std::nullopt) {
        respond(std::move(*page));
    } else {
        respond(ErrorReply(404, "not found"));
    }
}

template <typename Work>
void BackOfficeServer::Routes::OnWorker(WorkerPool& pool, HttpRequest request,
                                        const Responder& respond, Work work) {
    // The task owns the request and has its own copies of `respond` and `work`, because the caller
    // returns before it runs. Since `respond` is copied and not moved, it can still send the 503
    // below when the pool refuses the task.
    const bool queued = pool.TryPost([request = std::move(request), respond, work]() {
        // The handler has already returned when the work runs, so an exception has to become a
        // reply here or the client would get none.
        try {
            work(request, respond);
        } catch (const std::exception& e) {
            LogError(Printable(request.method) + " " + Printable(request.Path()) +
                     " failed: " + e.what());
            respond(ErrorReply(500, "internal error"));
        }
    });
    if (!queued) {
        respond(ErrorReply(503, "the service is busy; try again shortly"));
    }
}

void BackOfficeServer::Routes::SignIn(HttpRequest request, const Responder& respond) {
    // A prefix test, so "application/json; charset=utf-8" passes as well. A plain HTML form cannot
    // send this type.
    if (!request.Header("Content-Type").starts_with("application/json")) {
        respond(ErrorReply(415, "send the sign-in as application/json"));
        return;
    }
    std::optional<SignInRequest> body = ParseSignInBody(request.body);
    if (!body) {
        respond(ErrorReply(400, "the sign-in needs the texts \"userName\" and \"password\""));
        return;
    }
    // A throttle that needs no database is asked right here, which saves a pass through the worker
    // queue. Otherwise the attempt goes first to a worker and from there to a password checker, so
    // either queue can turn it away.
    if (!throttle->WaitsForDatabase()) {
        TrySignIn(std::move(request), respond, std::move(body->email), std::move(body->password));
        return;
    }
    OnWorker(workers, std::move(request), respond,
             [this, email = std::move(body->email), password = std::move(body->password)](
                 const HttpRequest& request, const Responder& respond) {
                 // The captures of this task are const, so request, e-mail and password are copied
                 // into TrySignIn, which hands them on to the next pool.
                 TrySignIn(request, respond, email, password);
             });
}

void BackOfficeServer::Routes::TrySignIn(HttpRequest request, const Responder& respond,
                                         std::string email, std::string password) {
    // Counted before the slow check, so attempts sent together cannot all get through.
    if (const std::int64_t wait = throttle->Begin(email, request.clientKey); wait > 0) {
        // The attempted e-mail is not logged: people type passwords into it.
        LogInfo("sign-in refused after too many failures (" + request.remoteAddress + ")");
        HttpReply reply = ErrorReply(429, "too many failed sign-ins; try again later");
        // The positive number from Begin is used as seconds, the unit Retry-After takes.
        reply.headers.push_back({"Retry-After", std::to_string(wait)});
        respond(std::move(reply));
        return;
    }
    OnWorker(
        passwordCheckers, std::move(request), respond,
        [this, email = std::move(email), password = std::move(password)](const HttpRequest& request,
                                                                         const Responder& respond) {
            const std::optional<User> user = accounts.CheckSignIn(email, password);
            if (!user) {
                LogInfo("sign-in failed (" + request.remoteAddress + ")");
                // The text does not say which of the two was wrong, so it does not give away
                // whether the e-mail has an account.
                respond(ErrorReply(401, "wrong e-mail or password"));
                return;
            }
            // Takes the same e-mail and client key as Begin, so that the success is matched to the
            // attempt counted there. It comes before the session is created: if Create throws, the
            // client gets a 500 although the throttle has heard of a success.
            throttle->Succeeded(email, request.clientKey);
            const std::string token = sessions.Create(user->id);
            HttpReply reply = JsonReply(200, {{"userName", user->email}});
            // The cookie is given the absolute lifetime only. The idle timeout is left to
            // Sessions, which was built with both values.
            reply.headers.push_back(
                {"Set-Cookie", SessionCookie(token, settings.sessions.absoluteTimeoutSeconds)});
            LogInfo("signed in " + user->email + " (" + request.remoteAddress + ")");
            respond(std::move(reply));
        });
}

// Returns the best answer among the tokens: Live beats AskDatabase, which beats Refused. Tokens
// answering Refused, AskDatabase, Refused give AskDatabase, so one stale cookie does not hide a
// good one. A request without tokens is Refused.
SessionAnswer BackOfficeServer::Routes::RememberedSession(const HttpRequest& request) {
    SessionAnswer answer = SessionAnswer::Refused;
    for (const std::string& token : SessionTokens(request)) {
        switch (sessions.UseRemembered(token)) {
            case SessionAnswer::Live:
                return SessionAnswer::Live;
            case SessionAnswer::AskDatabase:
                answer = SessionAnswer::AskDatabase;
                // Leaves the switch and not the loop, since a later token may still be Live.
                break;
            case SessionAnswer::Refused:
                break;
        }
    }
    return answer;
}

// Stops at the first token that Sessions accepts, so the ones after it are not looked up. Without
// tokens the answer is false.
bool BackOfficeServer::Routes::SignedIn(const HttpRequest& request) {
    const std::vector<std::string> tokens = SessionTokens(request);
    return std::any_of(tokens.begin(), tokens.end(), [this](const std::string& token) {
        return sessions.Use(token).has_value();
    });
}

template <typename FromMemory, typename FromWorker>
void BackOfficeServer::Routes::SignedInGet(HttpRequest request, const Responder& respond,
                                           FromMemory fromMemory, FromWorker fromWorker) {
    const SessionAnswer session = RememberedSession(request);
    // Ends here without a worker, so requests with no usable session take up no place in the
    // queue.
    if (session == SessionAnswer::Refused) {
        respond(SessionExpired());
        return;
    }
    // `fromMemory` runs on the calling thread and therefore must not wait for the database. An
    // empty result is no error; it means memory lacks the data, and the request goes on to a
    // worker.
    if (session == SessionAnswer::Live) {
        if (std::optional<HttpReply> reply = fromMemory(request)) {
            respond(std::move(*reply));
            return;
        }
    }
    // The request is still whole here, because `fromMemory` saw it only by const reference. The
    // worker checks the session again even if memory called it live.
    OnWorker(workers, std::move(request), respond,
             [this, fromWorker](const HttpRequest& request, const Responder& respond) {
                 respond(SignedIn(request) ? fromWorker(request) : SessionExpired());
             });
}

void BackOfficeServer::Routes::GetMenu(HttpRequest request, const Responder& respond) {
    SignedInGet(
        std::move(request), respond,
        [this](const HttpRequest&) -> std::optional<HttpReply> {
            // Empty when the cached menu can no longer be served as it is; the worker then calls
            // Refresh and replies with what that returns.
            const std::optional<PublishedMenu> fresh = menuCache.Fresh();
            return fresh ? std::optional(MenuReply(*fresh)) : std::nullopt;
        },
        [this](const HttpRequest&) { return MenuReply(menuCache.Refresh()); });
}

void BackOfficeServer::Routes::GetImage(HttpRequest request, const Responder& respond) {
    SignedInGet(
        std::move(request), respond,
        [this](const HttpRequest& request) -> std::optional<HttpReply> {
            const std::optional<PictureQuery> query = ReadPictureQuery(request);
            if (!query) {
                // A bad query gets its 400 at once, without a worker, but only after the session
                // was found live.
                return BadPictureQuery();
            }
            const std::optional<PublishedMenu> fresh = menuCache.Fresh();
            // Without a fresh menu the current revision is unknown, so even a kept rendering is
            // passed over and the worker decides.
            const std::shared_ptr<const Rendering> rendering =
                fresh ? renderings.Find(fresh->revision, query->fileName, query->box) : nullptr;
            return rendering ? std::optional(PictureReply(request, rendering)) : std::nullopt;
        },
        [this](const HttpRequest& request) {
            // Read again, because a session that memory could not confirm comes here without
            // passing through the function above.
            const std::optional<PictureQuery> query = ReadPictureQuery(request);
            if (!query) {
                return BadPictureQuery();
            }
            // Confirms the revision, so the next requests find the rendering in memory.
            menuCache.Refresh();
            return RenderedPicture(request, *query);
        });
}

// Finds the rendering by one of two ways. If the picture's original size is known for this
// revision, the key can be worked out beforehand, and FindOrMake lets simultaneous requests share
// one rendering. If not, the size comes out of rendering itself, so the picture is rendered first
// and stored afterwards; two such first requests may both do the work, and the cache keeps
// whichever is stored first.
HttpReply BackOfficeServer::Routes::RenderedPicture(const HttpRequest& request,
                                                    const PictureQuery& query) {
    const std::optional<StoredPicture> stored = menu.FindPicture(query.fileName);
    if (!stored) {
        return ErrorReply(404, "no picture of that name");
    }
    std::optional<PictureSize> original;
    // Also sets `original` through its capture, and does so exactly when it returns a rendering.
    // The Store call below relies on that when it dereferences `original`.
    const auto render = [&]() -> std::shared_ptr<const Rendering> {
        std::string error;
        std::optional<ImageReply> image =
            RenderImage(stored->bytes, query.fileName, query.box, error);
        if (!image) {
            LogError("the stored picture " + Printable(query.fileName) +
                     " cannot be served: " + error + "; import the menu again with a good file");
            // Null is not cached, so the next request tries again and logs again.
            return nullptr;
        }
        original = image->original;
        std::string body(image->body.begin(), image->body.end());
        // Computed before the body is moved into the rendering, since it is taken from those
        // bytes.
        std::string tag = EntityTagOf(body);
        return std::make_shared<const Rendering>(
            Rendering{std::move(image->contentType), std::move(body), std::move(tag)});
    };
    std::shared_ptr<const Rendering> rendering;
    if (const std::optional<PictureSize> known =
            renderings.OriginalSize(stored->revision, query.fileName)) {
        // The key uses the revision read together with the picture, not the one the menu cache
        // holds, so bytes and revision belong together. For an original of 400 by 300, boxes of
        // 800 by 800 and 1000 by 1000 both give the key 400 by 300.
        rendering = renderings.FindOrMake(
            {stored->revision, query.fileName, FitInside(*known, query.box)}, render);
    } else if ((rendering = render())) {
        renderings.Store({stored->revision, query.fileName, FitInside(*original, query.box)},
                         *original, rendering);
    }
    if (!rendering) {
        return ErrorReply(500, "the picture cannot be served");
    }
    return PictureReply(request, rendering);
}

BackOfficeServer::BackOfficeServer(Database& database, ServerSettings settings, Clock clock)
    : routes(std::make_unique<Routes>(database, settings, std::move(clock))) {
    routes->WarmPasswordCheckers();
}

// Defaulted here and not in the class, because unique_ptr needs the complete Routes type to
// destroy it.
BackOfficeServer::~BackOfficeServer() = default;

int BackOfficeServer::Bind(const std::string& address, int port) {
    // RunServe takes a negative result as failure and prints any other as the port in use.
    return routes->http.Bind(address, port);
}

bool BackOfficeServer::Run() {
    return routes->http.Run();
}

// RunServe calls this from another thread than Run and repeats it until Run has returned, so
// repeated calls have to stay harmless.
void BackOfficeServer::Stop() {
    routes->http.Stop();
}

}  // namespace backoffice
