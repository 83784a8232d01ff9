#pragma once

#include "engine/core/Component.h"

// The start-up scene's step: the language from the host, then the loading scene, whatever
// happens to the language.
class IntializationScript : public engine::Component {
protected:
    void Start() override;
};
