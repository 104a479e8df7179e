// Font specifications: a face, a point size, style bits with the mask of the bits they set, and an
// optional colour. They come from font texts of the UI document ("fnt", "FONT") and from the font
// entries of the resource repository, and merge over one another.
#pragma once

#include <windef.h>
#include <wingdi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavui {

constexpr uint32_t kFontBold = 1;
constexpr uint32_t kFontItalic = 2;
constexpr uint32_t kFontStrikeOut = 4;
constexpr uint32_t kFontUnderline = 8;
constexpr uint32_t kFontAllStyles = kFontBold | kFontItalic | kFontStrikeOut | kFontUnderline;

class FontSpecification {
public:
    // The empty specification: no face, no size, no style bits, no colour.
    FontSpecification() = default;
    // A face at a size sets all four style bits (to off), unless the size is 0.
    FontSpecification(std::u16string face, int32_t pointSize);

    // The engine's default font.
    static FontSpecification defaultFont() { return FontSpecification(u"Arial", 10); }

    // Reads a font text of the form face "," size ["," styles ["," colour]]. A text without "," is not
    // a specification (it names a font) and gives nothing, as does a text that stops before its size.
    static std::optional<FontSpecification> parseFont(std::u16string_view text);
    // The colour part of a font text: the text before the first "(" must end with "Color", and the text
    // inside the parentheses holds red, green and blue as decimal numbers; nothing when it does not.
    static std::optional<COLORREF> parseColor(std::u16string_view text);
    // Applies over to base: a face or size that over gives replaces the base's, every style bit in
    // over's mask replaces the base's bit, and the colour follows the rule described in merge's body.
    static void merge(FontSpecification& base, const FontSpecification& over);

    // The record from which the platform font is made with CreatePointFontIndirect (no device context):
    // height in tenths of a point, weight 700 when bold, the other style flags, and the face.
    LOGFONTW toPlatformFontRecord() const;

    const std::u16string& face() const { return m_face; }
    int32_t pointSize() const { return m_pointSize; }
    uint32_t styleBits() const { return m_styleBits; }
    uint32_t styleMask() const { return m_styleMask; }
    const std::optional<COLORREF>& color() const { return m_color; }
    // A style counts only where the mask has it.
    bool hasStyle(uint32_t bit) const { return (m_styleBits & m_styleMask & bit) != 0; }

    void setFace(std::u16string face) { m_face = std::move(face); }
    void setPointSize(int32_t size) { m_pointSize = size; }
    void setStyle(uint32_t bits, uint32_t mask) {
        m_styleBits = bits;
        m_styleMask = mask;
    }
    void setColor(std::optional<COLORREF> color) { m_color = color; }

    bool operator==(const FontSpecification&) const = default;

private:
    void applyStyles(std::u16string_view styles);

    std::u16string m_face;
    int32_t m_pointSize{0};
    uint32_t m_styleBits{0};
    uint32_t m_styleMask{0};
    std::optional<COLORREF> m_color;
};

} // namespace tavui
