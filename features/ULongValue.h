// An unsigned 32-bit value ("ulong").
#pragma once

#include "features/ScalarValue.h"

namespace tavui {

// Stores uint32_t and uses kTavULong both as the reported type code and as the code assignTyped
// accepts.
class ULongValue : public ScalarValue<ULongValue, uint32_t, kTavULong, kTavULong> {
public:
    explicit ULongValue(ValueOwner* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t asULong(uint32_t* out) override { return load(out); }
    int32_t assignULong(uint32_t value) override { return store(value); }
    // Every uint32_t fits, so each one is accepted.
    int32_t acceptsULong(uint32_t) override { return 0; }
};

} // namespace tavui
