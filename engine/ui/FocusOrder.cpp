/*
 * Finds the input field that Tab moves to by listing the eligible fields afresh on each call and
 * stepping one place from the current one.
 */
#include "engine/ui/FocusOrder.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"

namespace engine {

InputField* NextInputField(const Engine& engine, const InputField* from, bool backwards) {
    std::vector<InputField*> fields;
    for (const ObjectHome home : {ObjectHome::Scene, ObjectHome::Persistent}) {
        for (const Object* root : engine.Roots(home)) {
            for (InputField* field : root->GetComponentsInChildren<InputField>()) {
                if (field->interactable && field->isActiveAndEnabled()) {
                    fields.push_back(field);
                }
            }
        }
    }
    if (fields.empty()) {
        return nullptr;
    }
    // Only the pointer is compared, so a null or no longer eligible `from` simply isn't found.
    const auto at = std::find(fields.begin(), fields.end(), from);
    if (at == fields.end()) {
        return backwards ? fields.back() : fields.front();
    }
    const auto index = static_cast<std::size_t>(at - fields.begin());
    const std::size_t count = fields.size();
    // Adding count before subtracting keeps the unsigned index from going below zero: from 0 of 3
    // backwards, (0 + 3 - 1) % 3 = 2.
    return fields[backwards ? (index + count - 1) % count : (index + 1) % count];
}

}  // namespace engine
