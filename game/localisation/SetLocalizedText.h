#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// Puts a looked-up text on its object's label: the 3D text label if there is one, else the
// screen text label. Texts already shown do not follow a later change of language.
class SetLocalizedText : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<SetLocalizedText>& type);

    std::string key;
    std::string textBeforeKey;
    std::string textAfterKey;

    void OverrideKey(std::string newKey);

protected:
    void Start() override;

private:
    void ShowText();
};
