#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/text/TextLayout.h"

namespace engine {
class Button;
class Engine;
class Image;
class InputField;
class Object;
class Text;
}  // namespace engine

// Builders for the flat 2D screens: an overlay canvas on the warm paper background, labels whose
// text comes from the language packages, rounded cards, the primary and secondary buttons and
// text fields. Positions are the centres of the elements in design pixels from the middle of
// the 1080x1920 screen (of its safe area), y up.
namespace content::screen {

inline const glm::vec4 paper = glm::vec4(0xF6, 0xF1, 0xE9, 0xFF) / 255.0f;
inline const glm::vec4 primary = glm::vec4(0x2F, 0x6F, 0x5E, 0xFF) / 255.0f;
inline const glm::vec4 accent = glm::vec4(0xE8, 0xA3, 0x3D, 0xFF) / 255.0f;
inline const glm::vec4 danger = glm::vec4(0xC8, 0x46, 0x3D, 0xFF) / 255.0f;
inline const glm::vec4 ink = glm::vec4(0x23, 0x22, 0x1F, 0xFF) / 255.0f;
inline const glm::vec4 secondaryInk = glm::vec4(0x6B, 0x67, 0x5F, 0xFF) / 255.0f;
inline const glm::vec4 white{1.0f};

inline constexpr float titleSize = 72.0f;
inline constexpr float bodySize = 44.0f;
inline constexpr float buttonTextSize = 52.0f;
// Wide primary buttons, well over the 120x120 touch target.
inline constexpr glm::vec2 buttonSize{840.0f, 150.0f};
// Corner radii in design pixels.
inline constexpr float buttonRadius = 32.0f;
inline constexpr float fieldRadius = 24.0f;
inline constexpr float cardRadius = 40.0f;

// The screen's canvas, scaled from the design size, with the paper background filling it; gives
// the panel on the screen's safe area that the content goes on, so no notch covers a control.
engine::Object& MakeScreen(engine::Engine& engine);

// An empty UI rectangle centred at `centre` of its parent.
engine::Object& Place(engine::Engine& engine, engine::Object& parent, const std::string& name,
                      glm::vec2 centre, glm::vec2 size);

// A label showing the text of `key`; an empty key leaves the text to code.
engine::Text& Label(engine::Engine& engine, engine::Object& parent, const std::string& name,
                    glm::vec2 centre, glm::vec2 size, const std::string& key, float fontSize,
                    glm::vec4 colour = ink,
                    engine::HorizontalAlignment align = engine::HorizontalAlignment::Centre);

// A white rounded card with a soft shadow, for grouping; pointers pass through it.
engine::Image& Card(engine::Engine& engine, engine::Object& parent, const std::string& name,
                    glm::vec2 centre, glm::vec2 size);

// A rounded deep green button on a soft shadow, with its white label.
engine::Button& PrimaryButton(engine::Engine& engine, engine::Object& parent,
                              const std::string& name, glm::vec2 centre, const std::string& key,
                              glm::vec2 size = buttonSize);

// The quieter button for actions that leave (back to the app): a deep green outline and label on
// the paper, no shadow.
engine::Button& SecondaryButton(engine::Engine& engine, engine::Object& parent,
                                const std::string& name, glm::vec2 centre, const std::string& key,
                                glm::vec2 size = buttonSize);

// A rounded text field on paper with a grey placeholder of `placeholderKey`; its outline turns
// deep green while it has the focus.
engine::InputField& Field(engine::Engine& engine, engine::Object& parent, const std::string& name,
                          glm::vec2 centre, const std::string& placeholderKey, bool password);

}  // namespace content::screen
