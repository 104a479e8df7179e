// A boolean value ("bool"), stored as one byte 0 or 1.
#pragma once

#include "features/ScalarValue.h"

namespace tavui {

class BoolValue : public ScalarValue<BoolValue, bool, kTavBool, kTavBool> {
public:
    explicit BoolValue(ValueOwner* owner) : ScalarValue(owner) {}

    int32_t parse(const char16_t* text) override;
    int32_t asBool(bool* out) override { return load(out); }
    int32_t assignBool(bool value) override { return store(value); }
    int32_t acceptsBool(bool) override { return 0; }
};

} // namespace tavui
