/*
 * Parses base-10 text into an unsigned 16-bit value, answering 1 for null text or a number above
 * 65535.
 */
#include "features/UShortValue.h"

#include <tvp/text.h>

namespace tavui {

int32_t UShortValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    uint32_t v = tvp::u16toul(text, nullptr, 10);
    if (v > 65535) {
        return 1;
    }
    // The check above makes the narrowing cast keep the whole number, e.g. 65535 stays 65535.
    return storeParsed(static_cast<uint16_t>(v));
}

} // namespace tavui
