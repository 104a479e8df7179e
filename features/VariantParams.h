// The parameter-channel forms that travel as automation variants or strings: unsigned numbers are handed
// to scripts as variants of an unsigned type, and strings read from scripts are automation strings
// that the reader frees. Kept in one place so that the rest of the value code needs no automation types.
#pragma once

#include <cstdint>
#include <string>

class IxsParameters;

namespace variantParams {

// Writes an unsigned 16-bit (wide = false) or unsigned 32-bit (wide = true) variant as the result.
int32_t putUnsigned(IxsParameters* params, uint32_t value, bool wide);
// Reads argument 0 as a variant and converts it to an unsigned 16-bit (wide = false) or 32-bit number.
int32_t getUnsigned(IxsParameters* params, uint32_t* out, bool wide);
// Reads argument 0 as a string into text, freeing the automation string.
int32_t getText(IxsParameters* params, std::u16string* out);

} // namespace variantParams
