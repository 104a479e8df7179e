// The common part of the two 64-bit values. Both read their text as a signed 64-bit number and reach
// scripts as an unsigned 32-bit variant carrying the low 32 bits (stored back zero-extended), so they
// report the unsigned 32-bit type code.
#pragma once

#include <tvp/text.h>

#include "features/ScalarValue.h"
#include "features/VariantParams.h"

template <class Derived, class T, int32_t kOwnCode> class Value64 : public ScalarValue<Derived, T, 2, kOwnCode> {
    using Base = ScalarValue<Derived, T, 2, kOwnCode>;

public:
    explicit Value64(Feature* owner) : Base(owner) {}

    int32_t parse(const char16_t* text) override {
        if (!text) {
            return 1;
        }
        return this->storeParsed(static_cast<T>(tvp::u16toi64(text, nullptr, 10)));
    }

    int32_t toParams(IxsParameters* params) override {
        if (int32_t r = this->beginRead(params)) {
            return r;
        }
        return variantParams::putUnsigned(params, static_cast<uint32_t>(this->m_data), true);
    }

    int32_t assignFromParams(IxsParameters* params) override {
        T value {};
        int32_t r = readParams(params, &value);
        if (r != 0) {
            return r;
        }
        return this->store(value);
    }

    int32_t acceptsParams(IxsParameters* params) override {
        T value {};
        return readParams(params, &value);
    }

private:
    static int32_t readParams(IxsParameters* params, T* out) {
        if (!params) {
            return 1;
        }
        uint32_t v = 0;
        int32_t r = variantParams::getUnsigned(params, &v, true);
        *out = static_cast<T>(v);
        return r;
    }
};
