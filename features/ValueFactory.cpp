/*
 * Maps the model's type codes to value classes and to the codes those classes report, and compares
 * a value with a raw typed payload. elementCodeOf and makeValue rely on isArrayCode, so the array
 * codes must stay a contiguous run that starts at kTavLongArray. sameTyped reads the value's
 * payload through asRaw into a zeroed local copy, then compares only the fields that belong to the
 * code.
 */
#include "features/ValueFactory.h"

#include <cstring>

#include <tvp/text.h>

#include "features/BinValue.h"
#include "features/BoolValue.h"
#include "features/FeatValue.h"
#include "features/Long64Value.h"
#include "features/LongValue.h"
#include "features/OptionValue.h"
#include "features/ShortValue.h"
#include "features/StringValue.h"
#include "features/ULong64Value.h"
#include "features/ULongValue.h"
#include "features/UShortValue.h"
#include "features/ValueArray.h"

namespace tavui {

int32_t elementCodeOf(int32_t arrayCode) {
    // One entry per code isArrayCode accepts, in the same order: kTavLongArray picks kTavLong, the
    // next array code picks kTavULong, and so on. A new array code needs its element here at the
    // matching place.
    static const int32_t kElements[] = {kTavLong, kTavULong,  kTavShort,   kTavUShort,
                                        kTavBool, kTavString, kTavFeature, kTavOption};
    return isArrayCode(arrayCode) ? kElements[arrayCode - kTavLongArray] : kTavNone;
}

int32_t reportedCodeOf(int32_t code) {
    switch (code) {
    case kTavOption:
        return kTavFeature;
    case kTavLong64:
    case kTavULong64:
        return kTavULong;
    default:
        // Codes in the kTavLong to kTavFeature range report themselves. Any other code outside
        // that range reports kTavNone.
        return code >= kTavLong && code <= kTavFeature ? code : kTavNone;
    }
}

iValueBase* makeValue(int32_t code, ValueOwner* owner) {
    switch (code) {
    case kTavLong:
        return new LongValue(owner);
    case kTavULong:
        return new ULongValue(owner);
    case kTavShort:
        return new ShortValue(owner);
    case kTavUShort:
        return new UShortValue(owner);
    case kTavBool:
        return new BoolValue(owner);
    case kTavString:
        return new StringValue(owner);
    case kTavBinary:
        return new BinValue(owner);
    case kTavFeature:
        return new FeatValue(owner);
    case kTavOption:
        return new OptionValue(owner);
    case kTavLong64:
        return new Long64Value(owner);
    case kTavULong64:
        return new ULong64Value(owner);
    default:
        if (isArrayCode(code)) {
            return new ValueArray(owner, elementCodeOf(code));
        }
        // A code that names neither a scalar class nor an array gets a plain Value. The caller
        // owns whatever object is returned.
        return new Value(owner);
    }
}

bool sameTyped(iValue* value, int32_t code, const TypedValue::Payload& payload) {
    if (!value || value->type() != code) {
        return false;
    }
    TypedValue::Payload mine;
    // Zeroing makes any field asRaw leaves untouched read as zero or null, so an unset text
    // compares as an empty one.
    std::memset(&mine, 0, sizeof mine);
    if (value->asRaw(&mine) != 0) {
        return false;
    }
    switch (code) {
    case kTavLong:
    case kTavULong:
        // Signed and unsigned 32-bit values compare the same ul field bit for bit.
        return mine.ul == payload.ul;
    case kTavFeature:
        return mine.feature == payload.feature;
    case kTavShort:
    case kTavUShort:
        return mine.us == payload.us;
    case kTavBool:
        return mine.b == payload.b;
    case kTavString: {
        const char16_t* a = mine.text ? mine.text : u"";
        const char16_t* b = payload.text ? payload.text : u"";
        return tvp::u16cmp(a, b) == 0;
    }
    case kTavBinary:
        if (mine.bin.length != payload.bin.length) {
            return false;
        }
        // Two empty blocks are equal even when either data pointer is null. A non-empty block with
        // a null pointer never matches.
        if (mine.bin.length == 0) {
            return true;
        }
        if (!mine.bin.data || !payload.bin.data) {
            return false;
        }
        return std::memcmp(mine.bin.data, payload.bin.data, mine.bin.length) == 0;
    default:
        // Option, 64-bit, array and unknown codes never compare equal here, even with identical
        // payloads.
        return false;
    }
}

} // namespace tavui
