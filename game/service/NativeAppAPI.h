#pragma once

#include <string>

// The only way from the game to the host application. Each operation calls its NativeAPI twin
// and never fails: anything that still escapes gives the defaults of a run without a host.
class NativeAppAPI {
public:
    // The build's service address, used when the host gives none; ends in "/".
    static const char* const defaultURL;

    static void showHostMainWindow();
    // What the exit controls ("Back to the app") do. Inside a host: showHostMainWindow, the game
    // stays in the background. Without one there is no app to go back to, so the game closes:
    // the frame loop ends cleanly and the run exits with 0.
    static void BackToApp();
    static void newPermissions(const std::string& permissionsString);
    static void triggerGoogleAnalyticsEvent(const std::string& screen, const std::string& category,
                                            const std::string& action, const std::string& label);
    // The session's request headers, one "name,value" per line; empty without a host.
    static std::string getRequestHeader();
    // The user's language code as the host spells it; "en" without a host.
    static std::string getLanguage();
    // The service's base address; any answer shorter than 5 characters gives defaultURL.
    static std::string getAPIUrl();
};
