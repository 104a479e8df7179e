#include "features/LongValue.h"

#include <tvp/text.h>
#include <winerror.h>

#include "features/VariantParams.h"
#include "script/IxsParameters.h"

int32_t LongValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    return storeParsed(tvp::u16tol(text, nullptr, 10));
}

int32_t LongValue::toParams(IxsParameters* params) {
    if (int32_t r = beginRead(params)) {
        return r;
    }
    return params->setLong(m_data);
}

int32_t LongValue::readParams(IxsParameters* params, int32_t* out) {
    if (!params) {
        return 1;
    }
    return params->getLong(out, 0) == S_OK ? 0 : 1;
}

int32_t LongValue::assignFromParams(IxsParameters* params) {
    int32_t value{};
    int32_t r = readParams(params, &value);
    if (r != 0) {
        return r;
    }
    return store(value);
}

int32_t LongValue::acceptsParams(IxsParameters* params) {
    int32_t value{};
    return readParams(params, &value);
}
