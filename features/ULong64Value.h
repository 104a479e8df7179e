// An unsigned 64-bit value.
#pragma once

#include "features/Value64.h"

class ULong64Value : public Value64<ULong64Value, uint64_t, 19> {
public:
    explicit ULong64Value(Feature* owner) : Value64(owner) {}

    int32_t asUInt64(uint64_t* out) override { return load(out); }
    int32_t assignUInt64(uint64_t value) override { return store(value); }
};
