/*
 * Passes calls to the host app's Java activity and turns their failures into log lines and
 * fallback values. Each public operation wraps its work in Attempt, which runs either CallHost,
 * for a plain call, or QueryHost, for one with an answer; both go through the one bridge held by
 * CurrentBridge. SetBridge and SetJavaClass decide which bridge and class the calls after them
 * use.
 */
#include "game/service/NativeAPI.h"

#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/host/JavaBridge.h"
#include "engine/host/NoHostBridge.h"
#include "engine/util/Log.h"

std::string NativeAPI::javaClass = MENU_TRAINER_HOST_CLASS;

namespace {

// A function-local static is built on first use, so the bridge exists even if another file's
// static initialiser asks for it.
std::shared_ptr<engine::JavaBridge>& CurrentBridge() {
    static std::shared_ptr<engine::JavaBridge> bridge = std::make_shared<engine::NoHostBridge>();
    return bridge;
}

// Looks the host up afresh on every call: the host may replace its activity at any time.
engine::JavaObject HostInstance(engine::JavaBridge& bridge, const std::string& className) {
    return bridge.GetStaticObjectField(bridge.FindClass(className), "instance");
}

// Whether the missing host has been reported in this run (an engine's life) with this bridge.
bool& NoHostReported() {
    static bool reported = false;
    return reported;
}

engine::ProcessStateReset resetNoHostReport([] { NoHostReported() = false; });

// The failure text may come from the host; the arguments (session headers, permissions) are
// never part of what is logged here. Without a host (a desktop run) every call fails by design,
// so that is said once, as information.
void Attempt(const char* operation, const std::function<void()>& call) {
    // Only failures derived from std::exception end here; anything else thrown passes on to the
    // caller.
    try {
        call();
    } catch (const std::exception& failure) {
        if (!NativeAPI::HostPresent()) {
            // std::exchange sets the flag and returns its old value, so only the first failed call
            // of a run logs the line.
            if (!std::exchange(NoHostReported(), true)) {
                engine::Log::Info(std::string("no Java host: running without the host app, so ") +
                                  operation + " and the other host calls use their defaults");
            }
            return;
        }
        engine::Log::Info(std::string("Exception during ") + operation);
        engine::Log::Error(failure.what());
    }
}

void CallHost(const std::string& className, const std::string& methodName,
              const std::vector<std::string>& arguments) {
    engine::JavaBridge& bridge = *CurrentBridge();
    bridge.CallVoidMethod(HostInstance(bridge, className), methodName, arguments);
}

// The host answers in two steps: the update method returns nothing but fills a field, which is
// then read. Both steps use the same host object, so the field read belongs to the instance just
// updated.
std::string QueryHost(const std::string& className, const std::string& updateMethod,
                      const std::string& resultField) {
    engine::JavaBridge& bridge = *CurrentBridge();
    engine::JavaObject host = HostInstance(bridge, className);
    bridge.CallVoidMethod(host, updateMethod, {});
    return bridge.GetStringField(host, resultField);
}

}  // namespace

void NativeAPI::showHostMainWindow() {
    Attempt("showHostMainWindow", [] { CallHost(javaClass, "showHostMainWindow", {}); });
}

void NativeAPI::newPermissions(const std::string& permissionsString) {
    Attempt("newPermissions", [&] { CallHost(javaClass, "newPermissions", {permissionsString}); });
}

void NativeAPI::triggerGoogleAnalyticsEvent(const std::string& screen, const std::string& category,
                                            const std::string& action, const std::string& label) {
    Attempt("triggerGoogleAnalyticsEvent", [&] {
        CallHost(javaClass, "triggerGoogleAnalyticsEvent", {screen, category, action, label});
    });
}

std::string NativeAPI::getRequestHeader() {
    std::string header;
    Attempt("getRequestHeader",
            [&] { header = QueryHost(javaClass, "updateRequestHeader", "headerString"); });
    return header;
}

std::string NativeAPI::getLanguage() {
    // Set before the attempt: if the query throws, the assignment never happens and "en" remains.
    std::string language = "en";
    Attempt("getLanguage",
            [&] { language = QueryHost(javaClass, "updateLanguageString", "languageString"); });
    return language;
}

std::string NativeAPI::getAPIUrl() {
    std::string url;
    Attempt("getAPIUrl", [&] { url = QueryHost(javaClass, "updateAPIUrl", "apiUrl"); });
    return url;
}

void NativeAPI::SetBridge(std::shared_ptr<engine::JavaBridge> bridge) {
    // Null is replaced here, so CurrentBridge never holds null and the helpers can dereference it
    // unchecked.
    CurrentBridge() = bridge ? std::move(bridge) : std::make_shared<engine::NoHostBridge>();
    // A newly set bridge gets its own report of a missing host.
    NoHostReported() = false;
}

bool NativeAPI::HostPresent() {
    // Tests the bridge's type, not whether a call would succeed: a real bridge whose calls fail
    // still counts as a host.
    return dynamic_cast<const engine::NoHostBridge*>(CurrentBridge().get()) == nullptr;
}

void NativeAPI::SetJavaClass(const std::string& className) {
    javaClass = className.empty() ? MENU_TRAINER_HOST_CLASS : className;
}
