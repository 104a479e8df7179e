// Making values from type codes, and comparing a value with a typed payload.
#pragma once

#include <cstdint>

#include <tavui/host.h>

#include "features/ValueOwner.h"

namespace tavui {

// Codes 10-17 are the array codes.
inline bool isArrayCode(int32_t code) {
    return code >= kTavLongArray && code < kTavLong64;
}
// The element code of an array code (10 -> 1 ... 16 -> 8, 17 -> 9).
int32_t elementCodeOf(int32_t arrayCode);
// The code a value of this class reports (the option and 64-bit classes report another code).
int32_t reportedCodeOf(int32_t code);

// A new, unset value of the class the code names, for the owner; an empty array for an array code.
iValueBase* makeValue(int32_t code, ValueOwner* owner);

// True when the value has the code and its payload equals the given one: 32-bit numbers and feature
// references by their full payload, 16-bit numbers, the boolean byte, texts code unit by code unit,
// binary blocks by length and bytes. Reading the value may ask its owner for the data.
bool sameTyped(iValue* value, int32_t code, const TypedValue::Payload& payload);

} // namespace tavui
