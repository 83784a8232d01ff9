#include "backoffice/Server.h"

#include <httplib.h>

#include <mutex>
#include <nlohmann/json.hpp>

#include "backoffice/Accounts.h"
#include "backoffice/Images.h"
#include "backoffice/MenuStore.h"
#include "backoffice/SessionCookie.h"
#include "backoffice/SignInBody.h"
#include "engine/util/Log.h"

namespace backoffice {
namespace {

using nlohmann::json;

constexpr int kSessionRefused = 460;
// The game may send its own cookie and the host's; more than this is not a real client.
constexpr std::size_t kMaxTokensTried = 4;

// The log is shared by every request thread.
std::mutex logMutex;

void LogInfo(const std::string& message) {
    std::lock_guard lock(logMutex);
    engine::Log::Info(message);
}

void LogError(const std::string& message) {
    std::lock_guard lock(logMutex);
    engine::Log::Error(message);
}

void ReplyJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

void ReplyError(httplib::Response& res, int status, const std::string& message) {
    ReplyJson(res, status, {{"error", message}});
}

// A request's path as it may go into the log: control characters would let a client forge
// log lines, and a path can be 8 KiB long.
std::string Printable(std::string_view text) {
    constexpr std::size_t kLongest = 200;
    std::string shown(text.substr(0, kLongest));
    for (char& c : shown) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            c = '?';
        }
    }
    return text.size() > kLongest ? shown + "..." : shown;
}

std::size_t HeaderBytes(const httplib::Request& req) {
    std::size_t bytes = 0;
    for (const auto& [name, value] : req.headers) {
        bytes += name.size() + value.size() + 4;
    }
    return bytes;
}

}  // namespace

struct BackOfficeServer::Routes {
    Routes(Database& database, ServerSettings settings, Clock clock)
        : settings(settings),
          accounts(database, clock),
          sessions(database, settings.sessions, clock),
          throttle(settings.throttle, clock),
          menu(database) {}

    void Install();
    void SignIn(const httplib::Request& req, httplib::Response& res);
    void GetMenu(const httplib::Request& req, httplib::Response& res);
    void GetImage(const httplib::Request& req, httplib::Response& res);
    bool SignedIn(const httplib::Request& req);

    ServerSettings settings;
    Accounts accounts;
    Sessions sessions;
    SignInThrottle throttle;
    MenuStore menu;
    httplib::Server http;
};

void BackOfficeServer::Routes::Install() {
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(settings.maxBodyBytes);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(100);
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Runs before the body is read. The body stays unread, so the connection must close.
        const auto refuse = [&res](int status, const std::string& message) {
            res.set_header("Connection", "close");
            ReplyError(res, status, message);
            return httplib::Server::HandlerResponse::Handled;
        };
        if (req.headers.size() > settings.maxHeaderCount ||
            HeaderBytes(req) > settings.maxHeaderBytes) {
            return refuse(431, "request headers too large");
        }
        // The body size cap holds for bodies with a Content-Length only.
        if (req.has_header("Transfer-Encoding")) {
            return refuse(411, "send the body with a Content-Length");
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Post("/api/Account/SignIn",
              [this](const httplib::Request& req, httplib::Response& res) { SignIn(req, res); });
    http.Get("/api/Menu/GetMenu",
             [this](const httplib::Request& req, httplib::Response& res) { GetMenu(req, res); });
    http.Get("/api/Images/GetImage",
             [this](const httplib::Request& req, httplib::Response& res) { GetImage(req, res); });
    // Called for every status from 400 up, including the handlers' own: keep their bodies.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            ReplyError(res, res.status, res.status == 404 ? "not found" : "request refused");
        }
    });
    http.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr failure) {
            std::string what = "unknown failure";
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            LogError(Printable(req.method) + " " + Printable(req.path) + " failed: " + what);
            ReplyError(res, 500, "internal error");
        });
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        LogInfo(Printable(req.method) + " " + Printable(req.path) + " " +
                std::to_string(res.status) + " (" + req.remote_addr + ")");
    });
}

void BackOfficeServer::Routes::SignIn(const httplib::Request& req, httplib::Response& res) {
    if (!req.get_header_value("Content-Type").starts_with("application/json")) {
        ReplyError(res, 415, "send the sign-in as application/json");
        return;
    }
    const std::optional<SignInRequest> body = ParseSignInBody(req.body);
    if (!body) {
        ReplyError(res, 400, "the sign-in needs the texts \"userName\" and \"password\"");
        return;
    }
    const std::string& email = body->email;
    const std::string& password = body->password;
    if (const std::int64_t wait = throttle.RetryAfter(email, req.remote_addr); wait > 0) {
        // The attempted e-mail is not logged: people type passwords into it.
        LogInfo("sign-in refused after too many failures (" + req.remote_addr + ")");
        res.set_header("Retry-After", std::to_string(wait));
        ReplyError(res, 429, "too many failed sign-ins; try again later");
        return;
    }
    const std::optional<User> user = accounts.CheckSignIn(email, password);
    if (!user) {
        throttle.RecordFailure(email, req.remote_addr);
        LogInfo("sign-in failed (" + req.remote_addr + ")");
        ReplyError(res, 401, "wrong e-mail or password");
        return;
    }
    throttle.RecordSuccess(email);
    const std::string token = sessions.Create(user->id);
    res.set_header("Set-Cookie", SessionCookie(token, settings.sessions.absoluteTimeoutSeconds));
    LogInfo("signed in " + user->email + " (" + req.remote_addr + ")");
    ReplyJson(res, 200, {{"userName", user->email}});
}

bool BackOfficeServer::Routes::SignedIn(const httplib::Request& req) {
    std::size_t tried = 0;
    const std::size_t headers = req.get_header_value_count("Cookie");
    for (std::size_t i = 0; i < headers; ++i) {
        for (const std::string& token :
             SessionTokensFromCookieHeader(req.get_header_value("Cookie", i))) {
            if (tried++ == kMaxTokensTried) {
                return false;
            }
            if (sessions.Use(token)) {
                return true;
            }
        }
    }
    return false;
}

void BackOfficeServer::Routes::GetMenu(const httplib::Request& req, httplib::Response& res) {
    if (!SignedIn(req)) {
        ReplyError(res, kSessionRefused, "session expired");
        return;
    }
    ReplyJson(res, 200, MenuToJson(menu.Load()));
}

void BackOfficeServer::Routes::GetImage(const httplib::Request& req, httplib::Response& res) {
    if (!SignedIn(req)) {
        ReplyError(res, kSessionRefused, "session expired");
        return;
    }
    const std::string fileName = req.get_param_value("fileName");
    const std::optional<int> width = ParseRequestedSide(req.get_param_value("width"));
    const std::optional<int> height = ParseRequestedSide(req.get_param_value("height"));
    if (fileName.empty() || !width || !height) {
        ReplyError(res, 400,
                   "GetImage needs fileName, and width and height from 1 to " +
                       std::to_string(kMaxRequestedSide));
        return;
    }
    const std::optional<std::vector<std::uint8_t>> stored = menu.FindPicture(fileName);
    if (!stored) {
        ReplyError(res, 404, "no picture of that name");
        return;
    }
    std::string error;
    const std::optional<ImageReply> reply =
        RenderImage(*stored, fileName, {*width, *height}, error);
    if (!reply) {
        LogError("the stored picture " + fileName + " cannot be served: " + error +
                 "; import the menu again with a good file");
        ReplyError(res, 500, "the picture cannot be served");
        return;
    }
    res.status = 200;
    res.set_header("Cache-Control", "private, max-age=3600");
    res.set_content(reinterpret_cast<const char*>(reply->body.data()), reply->body.size(),
                    reply->contentType);
}

BackOfficeServer::BackOfficeServer(Database& database, ServerSettings settings, Clock clock)
    : routes(std::make_unique<Routes>(database, settings, std::move(clock))) {
    routes->Install();
}

BackOfficeServer::~BackOfficeServer() = default;

int BackOfficeServer::Bind(const std::string& address, int port) {
    const bool bound = port == 0 ? (port = routes->http.bind_to_any_port(address)) > 0
                                 : routes->http.bind_to_port(address, port);
    if (!bound) {
        LogError("cannot listen on " + address + ":" + std::to_string(port) +
                 "; is the address local and the port free?");
        return -1;
    }
    return port;
}

bool BackOfficeServer::Run() {
    return routes->http.listen_after_bind();
}

void BackOfficeServer::Stop() {
    routes->http.stop();
}

}  // namespace backoffice
