// Builds repository files byte by byte, independently of the engine's writer, so that tests state the
// file layout themselves.
#pragma once

#include <cstdint>
#include <string>

namespace repo {

// Little-endian, lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
inline std::string u32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s.push_back(char((v >> (8 * i)) & 0xFF));
    }
    return s;
}

// Little-endian 16-bit value, low byte first.
inline std::string u16(uint16_t v) {
    return std::string{char(v & 0xFF), char(v >> 8)};
}

// A str16 of ASCII text.
inline std::string str16(const std::string& text) {
    // The length prefix counts bytes, two per character, so "ab" gives 4. Each ASCII character is
    // then widened to a 16-bit unit with a zero high byte.
    std::string s = u16(uint16_t(text.size() * 2));
    for (char c : text) {
        s += u16(uint8_t(c));
    }
    return s;
}

// Prefix, then the block count as given, then the blocks; the count is not derived from the
// blocks.
inline std::string file(uint32_t count, const std::string& blocks) {
    return "TVKuRSRC" + u32(count) + blocks;
}

// Language id, payload length in bytes derived from the payload so it always matches, then the
// payload.
inline std::string block(uint32_t languageId, const std::string& payload) {
    return u32(languageId) + u32(uint32_t(payload.size())) + payload;
}

// Type id and entry count as given, then the entries themselves.
inline std::string section(uint32_t type, uint32_t count, const std::string& entries) {
    return u32(type) + u32(count) + entries;
}

inline std::string stringEntry(const std::string& name, const std::string& text) {
    return str16(name) + str16(text);
}

// A 40-byte BITMAPINFOHEADER.
inline std::string infoHeader(int32_t width, int32_t height, uint16_t bitCount, uint32_t clrUsed = 0) {
    return u32(40) + u32(uint32_t(width)) + u32(uint32_t(height)) + u16(1) + u16(bitCount) + u32(0) + u32(0) +
           u32(0) + u32(0) + u32(clrUsed) + u32(0);
}

// Header, then the colour table and the pixel bits, each preceded by its byte length.
inline std::string bitmapRecord(int32_t width, int32_t height, uint16_t bitCount, const std::string& colours,
                                const std::string& bits) {
    return infoHeader(width, height, bitCount) + u32(uint32_t(colours.size())) + colours +
           u32(uint32_t(bits.size())) + bits;
}

inline std::string fontEntry(const std::string& name, const std::string& face, int16_t size, uint32_t bits,
                             uint32_t mask, uint32_t colour) {
    return str16(name) + str16(face) + u16(uint16_t(size)) + u32(bits) + u32(mask) + u32(colour);
}

} // namespace repo
