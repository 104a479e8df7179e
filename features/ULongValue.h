// An unsigned 32-bit value ("ulong").
#pragma once

#include "features/ScalarValue.h"

class ULongValue : public ScalarValue<ULongValue, uint32_t, 2, 2> {
public:
    explicit ULongValue(Feature* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t toParams(IxsParameters* params) override;
    int32_t assignFromParams(IxsParameters* params) override;
    int32_t acceptsParams(IxsParameters* params) override;
    int32_t asULong(uint32_t* out) override { return load(out); }
    int32_t assignULong(uint32_t value) override { return store(value); }
    int32_t acceptsULong(uint32_t) override { return 0; }

private:
    int32_t readParams(IxsParameters* params, uint32_t* out);
};
