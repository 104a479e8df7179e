// A signed 16-bit value ("short").
#pragma once

#include "features/ScalarValue.h"

class ShortValue : public ScalarValue<ShortValue, int16_t, 3, 3> {
public:
    explicit ShortValue(Feature* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t toParams(IxsParameters* params) override;
    int32_t assignFromParams(IxsParameters* params) override;
    int32_t acceptsParams(IxsParameters* params) override;
    int32_t asShort(int16_t* out) override { return load(out); }
    int32_t assignShort(int16_t value) override { return store(value); }
    int32_t acceptsShort(int16_t) override { return 0; }

private:
    int32_t readParams(IxsParameters* params, int16_t* out);
};
