/*
 * Each override ends in one shared helper that throws JavaException, so the arguments go unread
 * and no call returns to its caller.
 */
#include "engine/host/NoHostBridge.h"

namespace engine {

namespace {
// [[noreturn]] is why the overrides with a result need no return statement.
[[noreturn]] void NoHost() {
    throw JavaException("no Java host");
}
}  // namespace

JavaClass NoHostBridge::FindClass(const std::string&) {
    NoHost();
}

JavaObject NoHostBridge::GetStaticObjectField(const JavaClass&, const std::string&) {
    NoHost();
}

void NoHostBridge::CallVoidMethod(const JavaObject&, const std::string&,
                                  const std::vector<std::string>&) {
    NoHost();
}

std::string NoHostBridge::GetStringField(const JavaObject&, const std::string&) {
    NoHost();
}

}  // namespace engine
