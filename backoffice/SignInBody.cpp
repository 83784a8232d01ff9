/*
 * Turns a sign-in request's JSON body into a user name and password, or into nothing when its
 * shape is wrong.
 */
#include "backoffice/SignInBody.h"

#include <nlohmann/json.hpp>

namespace backoffice {

std::optional<SignInRequest> ParseSignInBody(std::string_view body) {
    // With exceptions turned off, a syntax error yields a discarded value, which is not an object
    // and so fails the next check.
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (!document.is_object()) {
        return std::nullopt;
    }
    const auto email = document.find("userName");
    const auto password = document.find("password");
    if (email == document.end() || !email->is_string() || password == document.end() ||
        !password->is_string()) {
        return std::nullopt;
    }
    return SignInRequest{email->get<std::string>(), password->get<std::string>()};
}

}  // namespace backoffice
