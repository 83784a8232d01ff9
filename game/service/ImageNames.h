#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How an image name of the service becomes a file of the picture cache and a query value. The
// names are outside input, so neither use may take them as they stand unless they are plain.
class ImageNames {
public:
    // Pictures are cached as PNG only when the name ends exactly in ".png" (letter case counts),
    // as JPEG otherwise.
    static bool IsPngName(std::string_view imageName);

    // A plain name (letters, digits, '.', '_' and '-', no leading dot, at most
    // maxPlainNameLength characters) is its own file name. Any other name (folder separators,
    // "..", NUL, very long) becomes the hex hash of the whole name followed by its extension when
    // that is plain ("~0123456789abcdef.png"), so the file always stays in the folder it is put
    // in and keeps the extension that decides its format.
    static std::string CacheFileName(std::string_view imageName);

    // Percent-encodes everything but the unreserved characters of RFC 3986 (letters, digits,
    // "-._~"), so a plain name comes out unchanged.
    static std::string QueryValue(std::string_view text);

    // Leaves room in a file name for the temporary suffix of an atomic write.
    static constexpr std::size_t maxPlainNameLength = 128;
};
