#include "features/ULongValue.h"

#include <tvp/text.h>
#include <winerror.h>

#include "features/VariantParams.h"
#include "script/IxsParameters.h"

int32_t ULongValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    return storeParsed(tvp::u16toul(text, nullptr, 10));
}

int32_t ULongValue::toParams(IxsParameters* params) {
    if (int32_t r = beginRead(params)) {
        return r;
    }
    return variantParams::putUnsigned(params, m_data, true);
}

int32_t ULongValue::readParams(IxsParameters* params, uint32_t* out) {
    if (!params) {
        return 1;
    }
    return variantParams::getUnsigned(params, out, true);
}

int32_t ULongValue::assignFromParams(IxsParameters* params) {
    uint32_t value{};
    int32_t r = readParams(params, &value);
    if (r != 0) {
        return r;
    }
    return store(value);
}

int32_t ULongValue::acceptsParams(IxsParameters* params) {
    uint32_t value{};
    return readParams(params, &value);
}
