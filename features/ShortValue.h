// A signed 16-bit value ("short").
#pragma once

#include "features/ScalarValue.h"

namespace tavui {

// Stores int16_t and uses kTavShort both as the reported type code and as the code assignTyped
// accepts.
class ShortValue : public ScalarValue<ShortValue, int16_t, kTavShort, kTavShort> {
public:
    explicit ShortValue(ValueOwner* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t asShort(int16_t* out) override { return load(out); }
    int32_t assignShort(int16_t value) override { return store(value); }
    // Every int16_t fits, so each one is accepted.
    int32_t acceptsShort(int16_t) override { return 0; }
};

} // namespace tavui
