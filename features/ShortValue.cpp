#include "features/ShortValue.h"

#include <tvp/text.h>
#include <winerror.h>

#include "features/VariantParams.h"
#include "script/IxsParameters.h"

int32_t ShortValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    int32_t v = tvp::u16tol(text, nullptr, 10);
    if (v < -32768 || v > 32767) {
        return 1;
    }
    return storeParsed(static_cast<int16_t>(v));
}

int32_t ShortValue::toParams(IxsParameters* params) {
    if (int32_t r = beginRead(params)) {
        return r;
    }
    return params->setShort(m_data);
}

int32_t ShortValue::readParams(IxsParameters* params, int16_t* out) {
    if (!params) {
        return 1;
    }
    return params->getShort(out, 0) == S_OK ? 0 : 1;
}

int32_t ShortValue::assignFromParams(IxsParameters* params) {
    int16_t value{};
    int32_t r = readParams(params, &value);
    if (r != 0) {
        return r;
    }
    return store(value);
}

int32_t ShortValue::acceptsParams(IxsParameters* params) {
    int16_t value{};
    return readParams(params, &value);
}
