/*
 * Parses base-10 text into an unsigned 32-bit value; null text answers 1.
 */
#include "features/ULongValue.h"

#include <tvp/text.h>

namespace tavui {

int32_t ULongValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    return storeParsed(tvp::u16toul(text, nullptr, 10));
}

} // namespace tavui
