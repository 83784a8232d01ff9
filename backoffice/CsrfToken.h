#pragma once

#include <string>
#include <string_view>

namespace backoffice {

// The token a page must echo in X-CSRF-Token with every change it asks for: a keyed BLAKE2b
// of the session token, so every instance derives the same one without storing it, and it
// tells nothing of the session token (which only the HttpOnly cookie carries). Another
// site's page can make the browser send the cookie but cannot read this.
std::string CsrfTokenFor(std::string_view sessionToken);
// Compared in constant time.
bool CsrfTokenMatches(std::string_view sent, std::string_view sessionToken);

}  // namespace backoffice
