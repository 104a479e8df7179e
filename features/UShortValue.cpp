#include "features/UShortValue.h"

#include <tvp/text.h>
#include <winerror.h>

#include "features/VariantParams.h"
#include "script/IxsParameters.h"

int32_t UShortValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    uint32_t v = tvp::u16toul(text, nullptr, 10);
    if (v > 65535) {
        return 1;
    }
    return storeParsed(static_cast<uint16_t>(v));
}

int32_t UShortValue::toParams(IxsParameters* params) {
    if (int32_t r = beginRead(params)) {
        return r;
    }
    return variantParams::putUnsigned(params, m_data, false);
}

int32_t UShortValue::readParams(IxsParameters* params, uint16_t* out) {
    if (!params) {
        return 1;
    }
    uint32_t v = 0;
    int32_t r = variantParams::getUnsigned(params, &v, false);
    *out = static_cast<uint16_t>(v);
    return r;
}

int32_t UShortValue::assignFromParams(IxsParameters* params) {
    uint16_t value{};
    int32_t r = readParams(params, &value);
    if (r != 0) {
        return r;
    }
    return store(value);
}

int32_t UShortValue::acceptsParams(IxsParameters* params) {
    uint16_t value{};
    return readParams(params, &value);
}
