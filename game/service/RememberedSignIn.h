#pragma once

#include <string_view>

// A sign-in that outlives the process: the service's session cookie is kept in the data folder
// in its own file, which only the user can read, for as long as the cookie lives. It is never
// among the settings values and never logged.
class RememberedSignIn {
public:
    static constexpr std::string_view cookieFileName = "session-cookies";

    // Once per run, before the first request: the kept cookies join this run's cookie store.
    // True when a sign-in whose session cookie has not expired is kept.
    static bool Restore();
    // After a successful sign-in: keeps its session cookie for the next starts.
    static void Remember();
    // The service refused the session, or the player asked to forget it: the cookie store is
    // emptied and the file deleted. The developer panel's "clear cookies" calls this.
    static void Forget();
};
