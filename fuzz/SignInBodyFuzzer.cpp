// The back office's sign-in body on any bytes: never an exception, and the texts it reads come
// back the same from the body the game writes for them.
#include "backoffice/SignInBody.h"
#include "fuzz/FuzzSupport.h"
#include "game/service/MenuGetter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<backoffice::SignInRequest> body =
        backoffice::ParseSignInBody(fuzz::Text(data, size));
    if (!body) {
        return 0;
    }
    const std::optional<backoffice::SignInRequest> again =
        backoffice::ParseSignInBody(MenuGetter::SignInBody(body->email, body->password));
    fuzz::Check(again && again->email == body->email && again->password == body->password,
                "the game's sign-in body for the texts read gives the same texts");
    return 0;
}
