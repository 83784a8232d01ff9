#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace backoffice {

struct SignInRequest {
    std::string email;
    std::string password;  // never logged
};

// The body of a sign-in: one JSON object with the texts "userName" and "password"; other keys
// are ignored. Anything else, including text that is not JSON, gives nullopt, never an
// exception.
std::optional<SignInRequest> ParseSignInBody(std::string_view body);

}  // namespace backoffice
