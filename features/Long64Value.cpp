/*
 * Reads the 64-bit value from base-10 text and moves it to and from the script parameter channel
 * through the unsigned variant helpers. Null text or a null parameter block answers 1.
 */
#include "features/Long64Value.h"

#include <tvp/text.h>
#include <winerror.h>

#include "features/VariantParams.h"
#include "script/IxsParameters.h"

int32_t Long64Value::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    return storeParsed(tvp::u16toi64(text, nullptr, 10));
}

int32_t Long64Value::toParams(IxsParameters* params) {
    if (!params) {
        return 1;
    }
    int32_t r = ensureSet();
    if (r != 0) {
        return r;
    }
    return variantParams::putUnsigned(params, static_cast<uint32_t>(m_data), true);
}

int32_t Long64Value::readParams(IxsParameters* params, int64_t* out) {
    if (!params) {
        return 1;
    }
    uint32_t v = 0;
    int32_t r = variantParams::getUnsigned(params, &v, true);
    *out = static_cast<int64_t>(v);
    return r;
}

// Unlike parse, this stores through store, so the owner is told before and after the change.
int32_t Long64Value::assignFromParams(IxsParameters* params) {
    int64_t value{};
    int32_t r = readParams(params, &value);
    if (r != 0) {
        return r;
    }
    return store(value);
}

// Reads the value and discards it, so the answer says only whether the read succeeded.
int32_t Long64Value::acceptsParams(IxsParameters* params) {
    int64_t value{};
    return readParams(params, &value);
}
