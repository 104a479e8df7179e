/*
 * Converts text between UTF-16 and Duktape's byte strings. Encoding writes each UTF-16 unit
 * separately as one to three bytes, so surrogates stay as they are. Decoding accepts leads up to
 * 0xFE, turns values above the BMP back into surrogate pairs and gives U+FFFD for anything else.
 * The stack helpers wrap these conversions around Duktape's push and get calls.
 */
#include "Cesu8.h"

namespace tvp::js {

std::string toCesu8(std::u16string_view text) {
    std::string out;
    // Reserves about 1.5 bytes per unit, a starting size that grows as needed.
    out.reserve(text.size() + text.size() / 2);
    for (const char16_t unit : text) {
        const auto c = static_cast<uint32_t>(unit);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // Two bytes for up to 11 bits: U+00E9 becomes 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes, surrogates included: unit 0xD83D becomes 0xED 0xA0 0xBD.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string fromCesu8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Duktape's extended UTF-8 allows leads up to 0xFE (seven bytes) for its non-standard
        // 32-bit characters; the lead says how many continuation bytes follow.
        int extra;
        uint32_t value;
        if (lead >= 0xC0 && lead < 0xE0) {
            extra = 1;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            extra = 2;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            extra = 3;
            value = lead & 0x07;
        } else if (lead >= 0xF8 && lead < 0xFC) {
            extra = 4;
            value = lead & 0x03;
        } else if (lead >= 0xFC && lead < 0xFE) {
            extra = 5;
            value = lead & 0x01;
        } else if (lead == 0xFE) {
            extra = 6;
            value = 0;
        } else {
            // A stray continuation byte (0x80 to 0xBF) or 0xFF: one replacement, one byte
            // consumed.
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // The sequence needs bytes i through i + extra; when it runs past the end, one replacement
        // ends the output.
        if (i + extra >= n) {
            out.push_back(u'\uFFFD');
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            value = (value << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(u'\uFFFD');
            // Only the lead is consumed, so the byte that broke the sequence is read again as a
            // possible lead.
            ++i;
            continue;
        }
        i += extra + 1;
        if (value < 0x10000) {
            out.push_back(static_cast<char16_t>(value));
        } else if (value <= 0x10FFFF) {
            // U+1F600 becomes 0xF600 here, then 0xD83D and 0xDE00.
            value -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        } else {
            out.push_back(u'\uFFFD');
        }
    }
    return out;
}

void pushString(duk_context* ctx, std::u16string_view text) {
    const std::string bytes = toCesu8(text);
    duk_push_lstring(ctx, bytes.data(), bytes.size());
}

std::u16string getString(duk_context* ctx, duk_idx_t index) {
    duk_size_t length = 0;
    const char* bytes = duk_get_lstring(ctx, index, &length);
    // A value that is not a string gives empty text.
    return bytes ? fromCesu8(std::string_view(bytes, length)) : std::u16string();
}

std::u16string toString(duk_context* ctx, duk_idx_t index) {
    duk_size_t length = 0;
    // The value at index is replaced by its string form.
    const char* bytes = duk_safe_to_lstring(ctx, index, &length);
    return fromCesu8(std::string_view(bytes, length));
}

} // namespace tvp::js
