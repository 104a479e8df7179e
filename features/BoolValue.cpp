/*
 * Parses text as a boolean: only "true", in any letter case, gives true.
 */
#include "features/BoolValue.h"

#include <tvp/text.h>

namespace tavui {

int32_t BoolValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    return storeParsed(tvp::equalsIgnoreCase(text, u"true"));
}

} // namespace tavui
