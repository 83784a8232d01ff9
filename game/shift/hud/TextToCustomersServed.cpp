/*
 * Holds the served and total counts for whichever counter woke last and rewrites the label when
 * either is set. Callers use the static methods, which go through the instance handle. Awake finds
 * the label before its first Refresh, since Refresh skips a missing one.
 */
#include "game/shift/hud/TextToCustomersServed.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/Text.h"
#include "game/shift/ShiftCounts.h"

engine::Ref<TextToCustomersServed> TextToCustomersServed::instance;

namespace {

// Emptied with the rest of the process state, after which reads give 0 until another counter
// wakes.
engine::ProcessStateReset resetServedCounter([] { TextToCustomersServed::instance = {}; });

}  // namespace

int TextToCustomersServed::totalNumberOfCustomers() {
    const TextToCustomersServed* live = instance.Get();
    return live != nullptr ? live->_totalNumberOfCustomers : 0;
}

int TextToCustomersServed::currentNumberOfCustomers() {
    const TextToCustomersServed* live = instance.Get();
    return live != nullptr ? live->_currentNumberOfCustomers : 0;
}

void TextToCustomersServed::SetTotalNumberOfCustomers(int value) {
    if (TextToCustomersServed* live = instance.Get()) {
        live->_totalNumberOfCustomers = value;
        live->Refresh();
    }
}

void TextToCustomersServed::SetCurrentNumberOfCustomers(int value) {
    if (TextToCustomersServed* live = instance.Get()) {
        live->_currentNumberOfCustomers = value;
        live->Refresh();
    }
}

void TextToCustomersServed::Awake() {
    instance = engine::Ref(this);
    text = engine::Ref(object().GetComponent<engine::Text>());
    // A customer manager that started before the HUD has already written its total, into no
    // counter: take it from the manager, not the template.
    if (ShiftCounts::totalNumberOfCustomers) {
        // The manager supplies the customers left, not those served, so the served count is the
        // difference: 20 in total with 15 left gives 5.
        _totalNumberOfCustomers = ShiftCounts::TotalNumberOfCustomers();
        _currentNumberOfCustomers =
            _totalNumberOfCustomers - ShiftCounts::NumberOfCustomersLeftToServe();
    }
    Refresh();
}

void TextToCustomersServed::Refresh() {
    if (engine::Text* label = text.Get()) {
        // The size tag encloses only the served count, so the slash and the total keep the label's
        // own size.
        label->text = "<size=50>" + std::to_string(_currentNumberOfCustomers) + "</size>/" +
                      std::to_string(_totalNumberOfCustomers);
    }
}
