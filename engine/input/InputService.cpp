/*
 * Gathers input from the platform, a script and direct calls into one InputState and advances it
 * once a frame. Platform events are translated and queued as they arrive. The frame hook then adds
 * the script inputs that are due, steps the state and feeds the result to the UI, whose answer
 * about focus switches text entry.
 */
#include "engine/input/InputService.h"

#include "engine/input/UiInputBridge.h"
#include "engine/platform/detail/SdlEvents.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"

namespace engine {

InputService::InputService(Engine& engine)
    : engine(engine), platformEvents(engine.Service<detail::SdlEvents>()) {
    detail::SwitchOffPointerEmulation();
    stepHook = engine.AddFrameHook(FrameSlot::Input, [this] { Step(); });
    platformListener =
        platformEvents.AddEventListener([this](const SDL_Event& event) { OnPlatformEvent(event); });
}

InputService::~InputService() {
    // Both callbacks capture this, so they are removed before the members they use are destroyed.
    platformEvents.RemoveEventListener(platformListener);
    engine.RemoveFrameHook(stepHook);
}

InputService& InputService::Current() {
    return Engine::Current().Service<InputService>();
}

void InputService::Queue(InputEvent event) {
    frame.Queue(std::move(event));
}

void InputService::PlayScript(InputScript script) {
    player.emplace(std::move(script));
}

void InputService::OnPlatformEvent(const SDL_Event& event) {
    const glm::vec2 screen(static_cast<float>(Screen::width()),
                           static_cast<float>(Screen::height()));
    if (auto translated = translator.Translate(event, detail::EventWindowSize(event), screen)) {
        frame.Queue(std::move(*translated));
    }
}

// Script inputs are queued before the step, so one that is due now applies in this frame, behind
// the events already waiting.
void InputService::Step() {
    if (player) {
        player->QueueDue(engine.clock().unscaledTime, frame);
    }
    frame.Step(engine.clock().unscaledDeltaTime);
    detail::WantTextInput(FeedEventSystem(frame, engine.Service<EventSystem>()));
}

}  // namespace engine
