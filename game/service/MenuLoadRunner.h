#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

// The object the menu load runs on. It survives scene loads, so that a menu reply that comes
// after the loading screen has moved on is still read, stored and used.
class MenuLoadRunner : public engine::Component {
public:
    static engine::Ref<MenuLoadRunner> instance;

    // The runner, made on first use.
    static MenuLoadRunner& Instance();
};
