/*
 * Builds GET requests in shared containers and renews them for a resend. RefreshWebRequest takes
 * only the address from the old request and leaves the last response in place; the texture variant
 * also keeps the body and can decode the reply.
 */
#include "game/service/WebRequestContainer.h"

#include <utility>

#include "engine/pictures/PictureCodec.h"
#include "engine/util/Log.h"

std::shared_ptr<WebRequestContainer> WebRequestContainer::CreateWebRequest(std::string url) {
    auto container = std::make_shared<WebRequestContainer>();
    container->request = engine::HttpRequest::Get(std::move(url));
    return container;
}

void WebRequestContainer::RefreshWebRequest() {
    request = engine::HttpRequest::Get(request.url);
}

std::shared_ptr<WebTextureRequestContainer> WebTextureRequestContainer::CreateTextureWebRequest(
    std::string url) {
    auto container = std::make_shared<WebTextureRequestContainer>();
    container->request = engine::HttpRequest::Get(std::move(url));
    return container;
}

void WebTextureRequestContainer::RefreshWebRequest() {
    // The new request is built beside the old one because the address, body and content type must
    // all be taken from the old one before it is overwritten.
    engine::HttpRequest fresh = engine::HttpRequest::Get(request.url);
    fresh.body = std::move(request.body);
    fresh.contentType = std::move(request.contentType);
    request = std::move(fresh);
}

std::optional<engine::Picture> WebTextureRequestContainer::DecodedPicture(
    engine::PictureSize bound, std::string_view imageName) const {
    std::string error;
    // Decodes from the raw reply bytes, and the error text is filled in for the log line below.
    std::optional<engine::Picture> picture =
        engine::DecodePictureWithin(response.bytes(), bound, &error);
    if (!picture) {
        engine::Log::Error("the service's picture reply for " + std::string(imageName) +
                           " does not decode (" + error + "); the item stays without a picture");
    }
    return picture;
}
