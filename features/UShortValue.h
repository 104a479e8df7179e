// An unsigned 16-bit value ("ushort").
#pragma once

#include "features/ScalarValue.h"

namespace tavui {

// Stores uint16_t and uses kTavUShort both as the reported type code and as the code assignTyped
// accepts.
class UShortValue : public ScalarValue<UShortValue, uint16_t, kTavUShort, kTavUShort> {
public:
    explicit UShortValue(ValueOwner* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t asUShort(uint16_t* out) override { return load(out); }
    int32_t assignUShort(uint16_t value) override { return store(value); }
    // Every uint16_t fits, so each one is accepted.
    int32_t acceptsUShort(uint16_t) override { return 0; }
};

} // namespace tavui
