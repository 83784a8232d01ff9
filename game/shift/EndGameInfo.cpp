/*
 * Holds the last level's result in static fields, which start as a loss without a tip, and rounds
 * the tip only when asked.
 */
#include "game/shift/EndGameInfo.h"

#include "engine/core/ProcessState.h"
#include "game/common/Extentions.h"

bool EndGameInfo::won = false;
float EndGameInfo::tip = 0.0f;

namespace {

engine::ProcessStateReset resetEndGameInfo([] {
    EndGameInfo::won = false;
    EndGameInfo::tip = 0.0f;
});

}  // namespace

float EndGameInfo::roundedTip() {
    return Extentions::RoundToDecimalPlaces(tip, 2);
}
