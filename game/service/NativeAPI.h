#pragma once

#include <memory>
#include <string>

namespace engine {
class JavaBridge;
}

// The raw bridge to the host application's Java activity class. Every operation looks the class
// and its static "instance" up afresh, makes one call and turns any failure into an info line
// "Exception during <operation>", an error line with the failure, and a fixed fallback. Without
// a host every call takes its fallback, and one info line says so.
class NativeAPI {
public:
    static void showHostMainWindow();
    static void newPermissions(const std::string& permissionsString);
    static void triggerGoogleAnalyticsEvent(const std::string& screen, const std::string& category,
                                            const std::string& action, const std::string& label);
    // Fallback: empty text.
    static std::string getRequestHeader();
    // Fallback: "en".
    static std::string getLanguage();
    // Fallback: empty text.
    static std::string getAPIUrl();

    // Chosen once at start-up; null stands for the no-host bridge (the default). This is set-up,
    // not game state, so an engine start does not reset it.
    static void SetBridge(std::shared_ptr<engine::JavaBridge> bridge);
    // Whether the game runs inside a host: a bridge other than the no-host one is set.
    static bool HostPresent();
    // Replaces the build's host class (a Java binary name with dots); empty restores it.
    static void SetJavaClass(const std::string& className);

private:
    static std::string javaClass;
};
