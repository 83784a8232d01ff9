#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}  // namespace engine

// The HUD's served counter, "served/total" with the served count larger. The customer manager
// and the pairing quiz write the two counts; without a live counter the writes are dropped and
// the reads give 0.
class TextToCustomersServed : public engine::Component {
public:
    static engine::Ref<TextToCustomersServed> instance;

    engine::Ref<engine::Text> text;
    int _totalNumberOfCustomers = 0;
    int _currentNumberOfCustomers = 0;

    static int totalNumberOfCustomers();
    static int currentNumberOfCustomers();
    static void SetTotalNumberOfCustomers(int value);
    static void SetCurrentNumberOfCustomers(int value);

protected:
    void Awake() override;

private:
    void Refresh();
};
