// A signed 32-bit value ("long").
#pragma once

#include "features/ScalarValue.h"

namespace tavui {

// Reports and owns the same code, so typed payloads are checked against kTavLong.
class LongValue : public ScalarValue<LongValue, int32_t, kTavLong, kTavLong> {
public:
    explicit LongValue(ValueOwner* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t asLong(int32_t* out) override { return load(out); }
    int32_t assignLong(int32_t value) override { return store(value); }
    // Every 32-bit value is acceptable, so this answers 0 without checking.
    int32_t acceptsLong(int32_t) override { return 0; }
};

} // namespace tavui
