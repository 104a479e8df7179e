// The parameter-channel forms of the scalar values, kept in one place so that the rest of the value code
// needs no automation types. Signed numbers and booleans travel as the channel's own forms; unsigned
// numbers are handed to scripts as variants of an unsigned type and read back through a conversion;
// strings read from scripts are automation strings that the reader frees.
#pragma once

#include <cstdint>
#include <string>

class IxsParameters;

namespace tavui::variantParams {

// Writes an unsigned 16-bit (wide = false) or unsigned 32-bit (wide = true) variant as the result.
int32_t putUnsigned(IxsParameters* params, uint32_t value, bool wide);
// Reads argument 0 as a variant and converts it to an unsigned 16-bit (wide = false) or 32-bit number.
int32_t getUnsigned(IxsParameters* params, uint32_t* out, bool wide);
// Reads argument 0 as a string into text, freeing the automation string.
int32_t getText(IxsParameters* params, std::u16string* out);

// The result and argument 0 of a scalar value's channel forms, one pair per payload type. The 64-bit
// values reach scripts as an unsigned 32-bit variant carrying the low 32 bits and are stored back
// zero-extended. Reads answer 0 or the failure code; params is never null.
int32_t put(IxsParameters* params, int32_t value);
int32_t put(IxsParameters* params, uint32_t value);
int32_t put(IxsParameters* params, int16_t value);
int32_t put(IxsParameters* params, uint16_t value);
int32_t put(IxsParameters* params, bool value);
int32_t put(IxsParameters* params, int64_t value);
int32_t put(IxsParameters* params, uint64_t value);
int32_t get(IxsParameters* params, int32_t* out);
int32_t get(IxsParameters* params, uint32_t* out);
int32_t get(IxsParameters* params, int16_t* out);
int32_t get(IxsParameters* params, uint16_t* out);
int32_t get(IxsParameters* params, bool* out);
int32_t get(IxsParameters* params, int64_t* out);
int32_t get(IxsParameters* params, uint64_t* out);

} // namespace tavui::variantParams
