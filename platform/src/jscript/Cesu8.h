// Text between the engine's UTF-16 strings and Duktape's internal byte strings.
#pragma once

#include <duktape/duktape.h>

#include <string>
#include <string_view>

namespace tvp::js {

// Script strings have UTF-16 semantics (length, charCodeAt, surrogate halves), and Duktape keeps them
// in CESU-8: every UTF-16 code unit, lone surrogates included, as its own one- to three-byte sequence.
// Text going in is encoded unit by unit, so it round-trips exactly.
std::string toCesu8(std::u16string_view text);
// Decodes what Duktape hands out: CESU-8, and also the four-byte UTF-8 forms that some built-ins
// produce for characters beyond the BMP (they become surrogate pairs). Bytes that decode to nothing
// valid become U+FFFD.
std::u16string fromCesu8(std::string_view bytes);

// Stack helpers for the native functions.
void pushString(duk_context* ctx, std::u16string_view text);
std::u16string getString(duk_context* ctx, duk_idx_t index);
// ToString of any value, as the script would see it; a value whose conversion throws gives the text of
// that error instead (the value at index is replaced by the string).
std::u16string toString(duk_context* ctx, duk_idx_t index);

} // namespace tvp::js
