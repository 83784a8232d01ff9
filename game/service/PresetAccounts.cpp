/*
 * Reads the preset accounts from a key=value file, all or nothing: the first bad line or missing
 * key is logged through Fail and ends the load without a result. Lines are checked one by one into
 * a map, which is then tested for completeness.
 */
#include "game/service/PresetAccounts.h"

#include <fstream>
#include <map>
#include <string_view>

#include "engine/util/Log.h"

std::string PresetAccounts::file = MENU_TRAINER_PRESET_ACCOUNTS_FILE;

namespace {

constexpr std::string_view keys[] = {"default.email", "default.password", "demo.email",
                                     "demo.password"};

void Fail(const std::string& why) {
    engine::Log::Error("PresetAccounts: " + PresetAccounts::file + ": " + why +
                       "; the preset sign-in buttons are off");
}

}  // namespace

std::optional<PresetAccounts::Pair> PresetAccounts::Load() {
    std::ifstream in(file);
    if (!in) {
        Fail("cannot be read, so this build has no preset accounts");
        return std::nullopt;
    }
    std::map<std::string, std::string, std::less<>> values;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline leaves the '\r' of a Windows line end, which would otherwise become part of the
        // value.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        bool known = false;
        for (std::string_view k : keys) {
            known = known || k == key;
        }
        // "demo.email=" has its "=" at index 10 and a size of 11, so it is refused as having no
        // value.
        if (equals == std::string::npos || !known || line.size() == equals + 1) {
            Fail("line " + std::to_string(number) + " is not one of the four keys with a value");
            return std::nullopt;
        }
        // Only the first "=" splits, so a value may contain more; a repeated key keeps its last
        // value.
        values[key] = line.substr(equals + 1);
    }
    for (std::string_view k : keys) {
        if (!values.contains(k)) {
            Fail("has no " + std::string(k));
            return std::nullopt;
        }
    }
    return Pair{{values["default.email"], values["default.password"]},
                {values["demo.email"], values["demo.password"]}};
}
