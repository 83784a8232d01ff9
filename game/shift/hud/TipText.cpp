/*
 * Rounds the tip before formatting, so printing does no rounding of its own.
 */
#include "game/shift/hud/TipText.h"

#include <cstdio>

#include "game/common/Extentions.h"
#include "game/localisation/LocalizationManager.h"

std::string WholeTipText(float tip) {
    // The largest float has 39 digits, which fit with a sign and the terminator.
    char number[48];
    std::snprintf(number, sizeof number, "%.0f",
                  Extentions::RoundToDecimalPlaces(tip, 0) + 0.0f);  // no "-0"
    return number + LocalizationManager::currencySign();
}
