#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"

union SDL_Event;

namespace engine::detail {

// The raw platform events of the open window, for engine modules that translate them (input).
// Game code never sees SDL. Listeners are called in the order they were added, during the
// WindowEvents slot; one may add or remove listeners while it runs (changes apply from the next event).
class SdlEvents : public EngineService {
public:
    using Listener = std::function<void(const SDL_Event&)>;

    explicit SdlEvents(Engine&) {}

    std::uint64_t AddEventListener(Listener listener);
    void RemoveEventListener(std::uint64_t id);
    void Dispatch(const SDL_Event& event);

private:
    struct Entry {
        std::uint64_t id;
        Listener call;
    };
    std::vector<Entry> listeners;
    std::uint64_t lastId = 0;
};

}  // namespace engine::detail
