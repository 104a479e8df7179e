/*
 * Parses base-10 text into the long value and stores it without telling the owner.
 */
#include "features/LongValue.h"

#include <tvp/text.h>

namespace tavui {

int32_t LongValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    return storeParsed(tvp::u16tol(text, nullptr, 10));
}

} // namespace tavui
