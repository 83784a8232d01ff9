#pragma once

// The one-time display set-up shared by the sign-in screen and the main menu.
class GameSetup {
public:
    static bool intialized;

    // The first call sets the target frame rate to the display's refresh rate.
    static void Intialize();
};
