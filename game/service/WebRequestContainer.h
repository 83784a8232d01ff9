#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/HttpRequest.h"
#include "engine/pictures/Picture.h"
#include "engine/pictures/PictureCodec.h"

// One request to the service, kept so that it can be replaced by a fresh one for a resend. The
// reply of its last send lands in `response`.
class WebRequestContainer {
public:
    virtual ~WebRequestContainer() = default;

    // A GET of `url` whose reply is read as text.
    static std::shared_ptr<WebRequestContainer> CreateWebRequest(std::string url);

    // Replaces the request by a new GET of the same address, without its headers.
    virtual void RefreshWebRequest();

    engine::HttpRequest request;
    engine::HttpResponse response;
};

// A GET whose reply is a picture.
class WebTextureRequestContainer : public WebRequestContainer {
public:
    static std::shared_ptr<WebTextureRequestContainer> CreateTextureWebRequest(std::string url);

    // As the base, but the new request carries over the old one's body.
    void RefreshWebRequest() override;

    // The reply decoded as a picture of the whole texture, scaled down to fit `bound`; nothing
    // (logged with `imageName`) when the bytes are not a PNG or JPEG picture or cannot be brought
    // within it.
    std::optional<engine::Picture> DecodedPicture(engine::PictureSize bound,
                                                  std::string_view imageName) const;
};
