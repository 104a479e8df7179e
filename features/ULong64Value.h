// An unsigned 64-bit value.
#pragma once

#include "features/Value64.h"

namespace tavui {

// Stores uint64_t and reports kTavULong, like the other 64-bit value; assignTyped accepts
// kTavULong64 instead.
class ULong64Value : public Value64<ULong64Value, uint64_t, kTavULong64> {
public:
    explicit ULong64Value(ValueOwner* owner) : Value64(owner) {}

    int32_t asUInt64(uint64_t* out) override { return load(out); }
    int32_t assignUInt64(uint64_t value) override { return store(value); }
};

} // namespace tavui
