// A signed 32-bit value ("long").
#pragma once

#include "features/ScalarValue.h"

class LongValue : public ScalarValue<LongValue, int32_t, 1, 1> {
public:
    explicit LongValue(Feature* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t toParams(IxsParameters* params) override;
    int32_t assignFromParams(IxsParameters* params) override;
    int32_t acceptsParams(IxsParameters* params) override;
    int32_t asLong(int32_t* out) override { return load(out); }
    int32_t assignLong(int32_t value) override { return store(value); }
    int32_t acceptsLong(int32_t) override { return 0; }

private:
    int32_t readParams(IxsParameters* params, int32_t* out);
};
