#pragma once

#include <string>
#include <string_view>

namespace backoffice {

// A strong entity tag for `bytes`: a quoted hash of them, the same in every process and after
// every restart, so a client's cached copy stays valid as long as the bytes do.
std::string EntityTagOf(std::string_view bytes);

// Whether an If-None-Match header value names `tag`: "*", or a list of tags compared weakly
// (a W/ prefix on either side is ignored), as a GET's cache check does.
bool NoneMatchNames(std::string_view header, std::string_view tag);

}  // namespace backoffice
