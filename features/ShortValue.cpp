/*
 * Parses base-10 text into a signed 16-bit value, refusing null text and numbers outside the
 * int16_t range.
 */
#include "features/ShortValue.h"

#include <tvp/text.h>

namespace tavui {

int32_t ShortValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    int32_t v = tvp::u16tol(text, nullptr, 10);
    // A number that does not fit int16_t answers 1 and stores nothing, e.g. "40000".
    if (v < -32768 || v > 32767) {
        return 1;
    }
    return storeParsed(static_cast<int16_t>(v));
}

} // namespace tavui
