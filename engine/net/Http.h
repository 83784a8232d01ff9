#pragma once

#include <coroutine>
#include <memory>
#include <utility>

#include "engine/net/HttpRequest.h"
#include "engine/net/detail/HttpExchange.h"
#include "engine/tasks/Waits.h"

namespace engine {

// A request in flight, awaited once from a task: `HttpResponse r = co_await Http::Send(req);`.
// The task resumes after Update in the frame the transfer ends. Destroying this before then
// (its task stopped with its owner) cancels the transfer.
class [[nodiscard]] HttpSend {
public:
    explicit HttpSend(std::shared_ptr<detail::HttpExchange> exchange)
        : exchange(std::move(exchange)) {}
    HttpSend(HttpSend&&) noexcept = default;
    HttpSend& operator=(HttpSend&&) = delete;
    HttpSend(const HttpSend&) = delete;
    HttpSend& operator=(const HttpSend&) = delete;
    ~HttpSend() {
        if (exchange && !exchange->finished) {
            exchange->abandoned = true;
        }
    }

    bool await_ready() const noexcept { return exchange->finished; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) {
        detail::ParkTask(awaiting, awaiting.promise(), detail::WaitKind::Until, 0.0,
                         [exchange = exchange] { return exchange->finished; });
    }
    // Hands the response over; a second await would find it emptied.
    HttpResponse await_resume() { return std::move(exchange->response); }

private:
    std::shared_ptr<detail::HttpExchange> exchange;
};

// The HTTP client of the running Engine.
class Http {
public:
    // Starts the transfer at once, so several requests can be in flight before the first
    // co_await. The request is copied; it may change or go away right after the call.
    static HttpSend Send(HttpRequest request);
    // Empties the cookie store that every request shares, and deletes the file of
    // KeepCookiesIn.
    static void ClearCookies();
    // Keeps the cookie store in the file `path` across runs: the file's cookies that have not
    // expired join the store now (returns how many), SaveCookies writes the store there, and
    // ClearCookies deletes it. A missing file adds none. The store belongs to the running
    // Engine, so each Engine that should have the cookies calls it.
    static int KeepCookiesIn(std::string path);
    // Writes the store's lasting cookies (those with an expiry time still ahead) to the file of
    // KeepCookiesIn, readable by its owner only, replacing it as a whole; with none, the file is
    // deleted. Cookies without an expiry last for the process, as a browser keeps them, and are
    // left out. Returns how many were written; without a file, none.
    static int SaveCookies();
};

}  // namespace engine
