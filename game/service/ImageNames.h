#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// How an image name of the service becomes a file of the picture cache and a query value. The
// names are outside input, so neither use may take a name as it stands when it could reach
// outside its place.
class ImageNames {
public:
    // Pictures are cached as PNG only when the name ends exactly in ".png" (letter case counts),
    // as JPEG otherwise.
    static bool IsPngName(std::string_view imageName);

    // A name that can be one file name of its own is its own file name: blanks, any letters
    // and other characters are fine. Only names that cannot (empty, a folder separator '/' or
    // '\', NUL, "." or "..", a leading dot, longer than maxFileNameBytes) and names shaped like
    // a mapped name are mapped: to "~", the hex hash of the whole name and its extension when
    // that is plain ("~0123456789abcdef.png"), so the file stays in its folder, keeps the
    // extension that decides its format, and never takes the file of another name.
    static std::string CacheFileName(std::string_view imageName);

    // The file name that earlier versions cached this name under, when it differs from
    // CacheFileName: they mapped every name beyond ASCII letters, digits, '.', '_' and '-' (or
    // longer than 128), so a blank or a Cyrillic letter gave a hashed name.
    static std::optional<std::string> EarlierCacheFileName(std::string_view imageName);

    // Percent-encodes everything but the unreserved characters of RFC 3986 (letters, digits,
    // "-._~"), so a plain name comes out unchanged.
    static std::string QueryValue(std::string_view text);

    // The longest file name, in bytes, that the usual file systems take.
    static constexpr std::size_t maxFileNameBytes = 255;
};
