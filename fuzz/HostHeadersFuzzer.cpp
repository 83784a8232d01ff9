// The session header text the host hands over ("name,value" lines), read into the headers of
// every service request and set on a request as the game does.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/net/HttpRequest.h"
#include "fuzz/FuzzSupport.h"
#include "game/common/Extentions.h"
#include "game/service/MenuGetter.h"

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF,
    // which bytes above 127 would be where char is signed.
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Looser than CheckRequest: an empty name or a carriage return may stand in the dictionary, but
// must not reach the request.
void CheckDictionary(const MenuGetter::HeaderDictionary& headers) {
    std::vector<std::string> names;
    for (const auto& [name, value] : headers) {
        fuzz::Check(name.find_first_of(",\n") == std::string::npos &&
                        value.find_first_of(",\n") == std::string::npos,
                    "a header's name and value hold neither a comma nor a line feed");
        names.push_back(Lower(name));
    }
    // Sorting the lower-cased names puts equal ones side by side, where adjacent_find sees them:
    // "Token" and "TOKEN" both become "token" and fail the check.
    std::ranges::sort(names);
    fuzz::Check(std::ranges::adjacent_find(names) == names.end(),
                "no header name comes twice in any letter case");
}

// Whatever the host sent, the request carries nothing that could split it.
void CheckRequest(const engine::HttpRequest& request, const MenuGetter::HeaderDictionary& headers) {
    // Walks the request's headers, not the host's, so a header left out of the request passes,
    // while one added or altered fails.
    for (const auto& [name, value] : request.Headers()) {
        const auto given = headers.find(name);
        fuzz::Check(given != headers.end() && given->second == value,
                    "the request carries the host's headers as they were read");
        fuzz::Check(!name.empty() && name.find_first_of(": \t\r\n") == std::string::npos,
                    "a header name sent is one word without a colon");
        // The length 3 is given because the literal would otherwise end at its NUL, and that byte
        // would go unchecked.
        fuzz::Check(value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                    "a header value sent holds no line break or NUL");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const MenuGetter::HeaderDictionary headers =
        MenuGetter::ConvertHeaderStringToDict(fuzz::Text(data, size));
    CheckDictionary(headers);
    // A new request for each input, so no header set for an earlier input is still there.
    engine::HttpRequest request = engine::HttpRequest::Get("http://127.0.0.1/api/Menu/GetMenu");
    Extentions::SetRequestHeaders(request, headers);
    CheckRequest(request, headers);
    return 0;
}
