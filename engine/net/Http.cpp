/*
 * Forwards each call to the HttpService of the current Engine, so transfers and cookies belong to
 * that Engine; Send wraps the exchange it gets from Start in an awaitable HttpSend.
 */
#include "engine/net/Http.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/net/HttpService.h"

namespace engine {

HttpSend Http::Send(HttpRequest request) {
    return HttpSend(Engine::Current().Service<HttpService>().Start(std::move(request)));
}

void Http::ClearCookies() {
    Engine::Current().Service<HttpService>().ClearCookies();
}

int Http::KeepCookiesIn(std::string path) {
    return Engine::Current().Service<HttpService>().KeepCookiesIn(std::move(path));
}

int Http::SaveCookies() {
    return Engine::Current().Service<HttpService>().SaveCookies();
}

}  // namespace engine
