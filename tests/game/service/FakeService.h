#pragma once

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/LocalServer.h"

namespace servicetest {

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

// What the service saw of one request.
struct Seen {
    std::string path;
    std::string target;  // path and query as sent
    std::string fileName;
    httplib::Headers headers;

    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// A stand-in for the back office on 127.0.0.1 whose replies each test scripts: the sign-in and
// the menu replies in order (the last one repeats), and per image name the picture replies in
// order. Unknown pictures, and a sign-in without replies, get 404. Pictures and the menu can be
// held back until they are released, and a test can wait until the picture replies have gone out.
class FakeService {
public:
    FakeService() {
        server.http.Get(
            "/api/Menu/GetMenu", [this](const httplib::Request& req, httplib::Response& res) {
                std::unique_lock lock(mutex);
                released.wait_for(lock, std::chrono::minutes(1), [&] { return !menuHeld; });
                Answer(req, res, menuReplies, menuServed);
            });
        server.http.Post("/api/Account/SignIn",
                         [this](const httplib::Request& req, httplib::Response& res) {
                             std::lock_guard lock(mutex);
                             Answer(req, res, signInReplies, signInServed);
                         });
        server.http.Get(
            "/api/Images/GetImage", [this](const httplib::Request& req, httplib::Response& res) {
                const std::string name = req.get_param_value("fileName");
                std::unique_lock lock(mutex);
                ++waiting;
                released.wait_for(lock, std::chrono::minutes(1), [&] { return !held[name]; });
                --waiting;
                Answer(req, res, pictureReplies[name], pictureServed[name]);
            });
        // The logger runs once a reply is written out: from then on it sits in the client's
        // socket, whenever the client reads it.
        server.http.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            if (req.path == "/api/Images/GetImage") {
                std::lock_guard lock(mutex);
                ++picturesSent;
                sent.notify_all();
            }
        });
        server.Start();
    }
    ~FakeService() { Release(); }
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    std::string BaseUrl() const { return server.Url("/"); }

    void SetSignInReplies(std::vector<Reply> replies) {
        std::lock_guard lock(mutex);
        signInReplies = std::move(replies);
    }
    void SetMenuReplies(std::vector<Reply> replies) {
        std::lock_guard lock(mutex);
        menuReplies = std::move(replies);
    }
    void SetPictureReplies(const std::string& name, std::vector<Reply> replies) {
        std::lock_guard lock(mutex);
        pictureReplies[name] = std::move(replies);
    }
    // Requests for these names wait (at most a minute) until Release().
    void Hold(const std::string& name) {
        std::lock_guard lock(mutex);
        held[name] = true;
    }
    void Release() {
        std::lock_guard lock(mutex);
        held.clear();
        menuHeld = false;
        released.notify_all();
    }
    // Menu requests are accepted and then wait (at most a minute) until ReleaseMenu().
    void HoldMenu() {
        std::lock_guard lock(mutex);
        menuHeld = true;
    }
    void ReleaseMenu() {
        std::lock_guard lock(mutex);
        menuHeld = false;
        released.notify_all();
    }
    void Release(const std::string& name) {
        std::lock_guard lock(mutex);
        held[name] = false;
        released.notify_all();
    }

    // Picture requests that arrived and wait for Release().
    int Waiting() const {
        std::lock_guard lock(mutex);
        return waiting;
    }

    // Blocks until `count` picture replies in all have been written out, at most a minute.
    bool AwaitPicturesSent(int count) {
        std::unique_lock lock(mutex);
        return sent.wait_for(lock, std::chrono::minutes(1), [&] { return picturesSent >= count; });
    }

    std::vector<Seen> Requests(const std::string& path) const {
        std::lock_guard lock(mutex);
        std::vector<Seen> found;
        for (const Seen& s : seen) {
            if (s.path == path) {
                found.push_back(s);
            }
        }
        return found;
    }
    int MenuRequests() const { return static_cast<int>(Requests("/api/Menu/GetMenu").size()); }
    int PictureRequests(const std::string& name) const {
        int count = 0;
        for (const Seen& s : Requests("/api/Images/GetImage")) {
            count += s.fileName == name ? 1 : 0;
        }
        return count;
    }
    int PictureRequests() const {
        return static_cast<int>(Requests("/api/Images/GetImage").size());
    }

private:
    // Called with the mutex held.
    void Answer(const httplib::Request& req, httplib::Response& res,
                const std::vector<Reply>& replies, int& served) {
        seen.push_back({req.path, req.target, req.get_param_value("fileName"), req.headers});
        if (replies.empty()) {
            res.status = 404;
            return;
        }
        const Reply& reply = replies[std::min<std::size_t>(served, replies.size() - 1)];
        ++served;
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
    }

    mutable std::mutex mutex;
    std::condition_variable released;
    std::condition_variable sent;
    std::vector<Reply> signInReplies;
    int signInServed = 0;
    std::vector<Reply> menuReplies;
    int menuServed = 0;
    std::map<std::string, std::vector<Reply>> pictureReplies;
    std::map<std::string, int> pictureServed;
    std::map<std::string, bool> held;
    bool menuHeld = false;
    int waiting = 0;
    int picturesSent = 0;
    std::vector<Seen> seen;
    nettest::LocalServer server;
};

}  // namespace servicetest
