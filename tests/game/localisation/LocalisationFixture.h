/*
 * Gives each localisation test a private assets folder and helpers that fill it with flag pictures
 * and texts, the pair that makes up a language package. Packages are loaded once, on first use, so
 * a test writes its files before the first lookup or resets the process state afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/Resources.h"
#include "engine/pictures/PictureCodec.h"
#include "game/localisation/LocalizationManager.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace localisationtest {

// A fresh engine (so the packages are read anew) over an assets folder of the test's own, with
// language packages written by the test.
class LocalisationTest : public testsupport::EngineTest {
protected:
    LocalisationTest() {
        std::filesystem::create_directories(languages);
        engine::Resources::SetRoot(assets.str());
    }
    // The body runs before the members are destroyed, so the root lets go of the folder while it
    // still exists.
    ~LocalisationTest() override { engine::Resources::SetRoot(""); }

    // Binary mode keeps line endings exactly as the test wrote them.
    void WriteFile(const std::string& name, const std::string& contents) const {
        std::ofstream(languages / name, std::ios::binary) << contents;
    }

    // The default 3 by 2 picture takes 24 bytes, four per pixel. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    void WriteFlag(const std::string& name, int width = 3, int height = 2) const {
        const engine::Picture picture(
            width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 200));
        const auto png = engine::EncodePng(picture);
        ASSERT_TRUE(png.has_value());
        WriteFile(name + ".png", std::string(png->begin(), png->end()));
    }

    void WritePackage(const std::string& language, const std::string& text) const {
        WriteFlag("flag-" + language);
        WriteFile("text-" + language + ".txt", text);
    }

    // Call only after the packages were read: value() throws on an empty optional.
    static std::vector<std::string> AvailableNames() {
        std::vector<std::string> names;
        for (const auto& package : LocalizationManager::availableLanguages.value()) {
            names.push_back(package->languageName);
        }
        return names;
    }

    testsupport::TempDir assets;
    // Built from assets, so it must be declared after it.
    std::filesystem::path languages = assets.path / "Localization" / "Languages";
};

}  // namespace localisationtest
