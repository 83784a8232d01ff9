#include "engine/platform/detail/SdlEvents.h"

#include <algorithm>

namespace engine::detail {

std::uint64_t SdlEvents::AddEventListener(Listener listener) {
    listeners.push_back({++lastId, std::move(listener)});
    return lastId;
}

void SdlEvents::RemoveEventListener(std::uint64_t id) {
    std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
}

void SdlEvents::Dispatch(const SDL_Event& event) {
    // A copy: a listener may change the list while it runs.
    const std::vector<Entry> current = listeners;
    for (const Entry& entry : current) {
        entry.call(event);
    }
}

}  // namespace engine::detail
