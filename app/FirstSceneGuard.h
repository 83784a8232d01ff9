#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

// A run whose first scene does not load has nothing to show: the guard asks the engine to quit
// and keeps the fault, for main to print and exit 2 with. A later scene that does not load
// leaves the loaded one in place (the engine keeps it) and is only logged.
class FirstSceneGuard {
public:
    explicit FirstSceneGuard(engine::Engine& engine);
    ~FirstSceneGuard();
    FirstSceneGuard(const FirstSceneGuard&) = delete;
    FirstSceneGuard& operator=(const FirstSceneGuard&) = delete;

    // "scene \"X\" did not load: <the document's fault>", or empty.
    const std::string& fault() const { return firstFault; }

private:
    engine::Engine& engine;
    std::string firstFault;
};

}  // namespace app
