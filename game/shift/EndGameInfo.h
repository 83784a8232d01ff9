#pragma once

// The outcome of the last level that ended; process-wide, it outlives the scene so the end
// screen and the next scene can read it.
class EndGameInfo {
public:
    static bool won;
    static float tip;

    // The tip to two decimal places, halves to even.
    static float roundedTip();
};
