// The common part of the two 64-bit values. Both read their text as a signed 64-bit number and reach
// scripts as an unsigned 32-bit variant carrying the low 32 bits (stored back zero-extended), so they
// report the unsigned 32-bit type code.
#pragma once

#include <tvp/text.h>

#include "features/ScalarValue.h"

namespace tavui {

template <class Derived, class T, TavValueType kOwnCode>
class Value64 : public ScalarValue<Derived, T, kTavULong, kOwnCode> {
    using Base = ScalarValue<Derived, T, kTavULong, kOwnCode>;

public:
    explicit Value64(ValueOwner* owner) : Base(owner) {}

    int32_t parse(const char16_t* text) override {
        if (!text) {
            return 1;
        }
        return this->storeParsed(static_cast<T>(tvp::u16toi64(text, nullptr, 10)));
    }
};

} // namespace tavui
