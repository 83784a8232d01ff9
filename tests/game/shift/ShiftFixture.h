#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/util/Log.h"
#include "game/audio/AudioManagerScene.h"
#include "game/catalogue/MealManager.h"
#include "game/shift/LevelController.h"
#include "game/shift/ShiftCounts.h"

namespace shifttest {

// A running engine with the audio test template and customer counts the test sets; the
// controller is made by hand, as a game scene would make it.
class ShiftFixture : public gameaudiotest::AudioManagerScene {
protected:
    ShiftFixture() {
        ShiftCounts::totalNumberOfCustomers = [this] { return customersTotal; };
        ShiftCounts::numberOfCustomersLeftToServe = [this] { return customersLeft; };
        ShiftCounts::setTotalNumberOfCustomers = [this](int total) {
            customersTotal = customersLeft = total;
        };
    }

    // The level launched: `customers` customers from the catalogue's first category.
    std::shared_ptr<LevelSettings> Launch(GameMode mode, float length, int customers,
                                          int difficulty = 1) {
        LevelController::toLoadLevelSettings = std::make_shared<LevelSettings>(
            mode, MealManager::allCatagories.at(0)->name, difficulty,
            std::vector<std::shared_ptr<Catagory>>{MealManager::allCatagories.at(0)}, length,
            customers);
        return LevelController::toLoadLevelSettings;
    }

    LevelController& MakeController() {
        auto* controller = engine.CreateObject("LevelController").AddComponent<LevelController>();
        Step();  // its start step
        return *controller;
    }

    // The analytics lines of the level's end that the log holds.
    std::vector<std::string> EndEvents() const {
        std::vector<std::string> lines;
        for (const engine::LogEntry& entry : log.Entries()) {
            if (entry.message.starts_with("analytics: Level menu pop-up")) {
                lines.push_back(entry.message);
            }
        }
        return lines;
    }

    bool EffectPlaying(const GameAudioClip& clip) {
        const engine::AudioSource& effect = SourceAt(*Manager().sfxAudio.audioPool, 0);
        return effect.isPlaying() && effect.clip() == clip.clip;
    }

    int customersTotal = 0;
    int customersLeft = 0;
};

}  // namespace shifttest
