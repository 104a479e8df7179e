// An unsigned 16-bit value ("ushort").
#pragma once

#include "features/ScalarValue.h"

class UShortValue : public ScalarValue<UShortValue, uint16_t, 4, 4> {
public:
    explicit UShortValue(Feature* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t toParams(IxsParameters* params) override;
    int32_t assignFromParams(IxsParameters* params) override;
    int32_t acceptsParams(IxsParameters* params) override;
    int32_t asUShort(uint16_t* out) override { return load(out); }
    int32_t assignUShort(uint16_t value) override { return store(value); }
    int32_t acceptsUShort(uint16_t) override { return 0; }

private:
    int32_t readParams(IxsParameters* params, uint16_t* out);
};
