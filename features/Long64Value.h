// A signed 64-bit value.
#pragma once

#include "features/Value64.h"

namespace tavui {

// asInt64 and assignInt64 are this value's own getter and setter; the other typed forms come from
// Value64.
class Long64Value : public Value64<Long64Value, int64_t, kTavLong64> {
public:
    explicit Long64Value(ValueOwner* owner) : Value64(owner) {}

    int32_t asInt64(int64_t* out) override { return load(out); }
    int32_t assignInt64(int64_t value) override { return store(value); }
};

} // namespace tavui
