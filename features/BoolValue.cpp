#include "features/BoolValue.h"

#include <tvp/text.h>
#include <winerror.h>

#include "features/VariantParams.h"
#include "script/IxsParameters.h"

int32_t BoolValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    return storeParsed(tvp::equalsIgnoreCase(text, u"true"));
}

int32_t BoolValue::toParams(IxsParameters* params) {
    if (int32_t r = beginRead(params)) {
        return r;
    }
    return params->setBool(m_data);
}

int32_t BoolValue::readParams(IxsParameters* params, bool* out) {
    if (!params) {
        return 1;
    }
    return params->getBool(out, 0) == S_OK ? 0 : 1;
}

int32_t BoolValue::assignFromParams(IxsParameters* params) {
    bool value{};
    int32_t r = readParams(params, &value);
    if (r != 0) {
        return r;
    }
    return store(value);
}

int32_t BoolValue::acceptsParams(IxsParameters* params) {
    bool value{};
    return readParams(params, &value);
}
