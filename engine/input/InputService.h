#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputState.h"
#include "engine/input/detail/SdlInput.h"

union SDL_Event;

namespace engine {

namespace detail {
class SdlEvents;
}  // namespace detail

// The input of the running Engine, behind engine::Input. Events come from the window (through
// detail::SdlEvents), from an input script, or from Queue; in each frame's Input slot, right
// after the window's event pump, the service applies them (InputState), then hands the frame to
// the UI's EventSystem and starts or stops the platform's text entry as an InputField gains or
// loses the focus.
class InputService : public EngineService {
public:
    explicit InputService(Engine& engine);
    ~InputService() override;
    InputService(const InputService&) = delete;
    InputService& operator=(const InputService&) = delete;

    // The running Engine's input service.
    static InputService& Current();

    const InputState& state() const { return frame; }
    // Applied in the next Input slot, after what came before it.
    void Queue(InputEvent event);
    // Replaces any script playing; its times count from the start of the run.
    void PlayScript(InputScript script);

private:
    void OnPlatformEvent(const SDL_Event& event);
    void Step();

    Engine& engine;
    detail::SdlEvents& platformEvents;
    InputState frame;
    detail::SdlInputTranslator translator;
    std::optional<InputScriptPlayer> player;
    std::uint64_t stepHook = 0;
    std::uint64_t platformListener = 0;
};

}  // namespace engine
