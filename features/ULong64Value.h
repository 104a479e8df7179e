// An unsigned 64-bit value. It reports the unsigned 32-bit type code, as scripts see it through an unsigned
// 32-bit variant.
#pragma once

#include "features/ScalarValue.h"

class ULong64Value : public ScalarValue<ULong64Value, uint64_t, 2, 19> {
public:
    explicit ULong64Value(Feature* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t toParams(IxsParameters* params) override;
    int32_t assignFromParams(IxsParameters* params) override;
    int32_t acceptsParams(IxsParameters* params) override;
    int32_t asUInt64(uint64_t* out) override { return load(out); }
    int32_t assignUInt64(uint64_t value) override { return store(value); }

private:
    int32_t readParams(IxsParameters* params, uint64_t* out);
};
