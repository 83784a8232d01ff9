#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/Catagory.h"

// The record a menu document {"catagories": [...]} is read into.
class CatagoryHolder {
public:
    std::vector<std::shared_ptr<Catagory>> catagories;

    // Keys match the fields' names exactly; unknown keys are ignored and absent ones keep the
    // records' initial values. Text that is not JSON, or a value of the wrong type anywhere,
    // fails the whole read: nothing, with the reason in `*error`. Pictures are never read.
    static std::optional<CatagoryHolder> FromJson(std::string_view text, std::string* error);
};
