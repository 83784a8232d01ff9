#pragma once

// Anything whose remaining time a gauge can show: 1 with the full time left, 0 with none.
class Timeable {
public:
    virtual ~Timeable() = default;
    virtual float NormalizedTime() = 0;
};
