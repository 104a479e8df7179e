// Fonts as the drawing layer realises them: a logical font (LOGFONTW) mapped through a fixed face table
// to one of the Liberation families, opened with FreeType at a pixel size, with its metrics and a cache
// of monochrome glyphs.
//
// Every glyph is loaded with the same fixed flags (the font's own TrueType instructions, a fixed
// interpreter version, monochrome target, no auto-hinter, no embedded bitmaps) from the font file found
// by absolute path, so that metrics and pixels are the same on every machine with the same fonts.
#pragma once

#include <windows.h>
#include <wingdi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tvp::gdi {

enum class Family { Sans, Serif, Mono };

// Where a face name leads: the family and the face name the font reports (GetTextFaceW).
struct FaceMapping {
    Family family{Family::Sans};
    const char16_t* reportedName{u"Arial"};
};
FaceMapping mapFace(const WCHAR* faceName);

// One monochrome glyph image: rows of bits, most significant bit first, placed relative to the pen
// position on the baseline (left to the right, top upward, as FreeType gives them).
struct Glyph {
    int left{0};
    int top{0};
    int width{0};
    int rows{0};
    int pitch{0};
    int advance{0}; // along the baseline, in whole pixels
    std::vector<uint8_t> bits;
    bool bit(int x, int y) const { return (bits[size_t(y) * size_t(pitch) + size_t(x >> 3)] >> (7 - (x & 7))) & 1; }
};

// A straight-edged outline of a glyph in pixels relative to the pen position, y downward: the figures
// that a text drawn inside a path adds.
using GlyphOutline = std::vector<std::vector<std::pair<double, double>>>;

class RealFont {
public:
    ~RealFont();
    RealFont(const RealFont&) = delete;
    RealFont& operator=(const RealFont&) = delete;

    // The realised font of a logical font; null only when no font file could be opened.
    static RealFont* of(const LOGFONTW& logFont);

    const TEXTMETRICW& metrics() const { return m_metrics; }
    // The escapement in tenths of a degree, counter-clockwise, normalised to 0 .. 3599.
    int escapement() const { return m_escapement; }
    int underlinePosition() const { return m_underlinePos; } // pixels below the baseline
    int underlineThickness() const { return m_underlineSize; }
    int strikeoutPosition() const { return m_strikePos; } // pixels above the baseline
    int strikeoutThickness() const { return m_strikeSize; }

    // The advance of one character along the baseline. Characters the font lacks, and unpaired
    // surrogates, take the missing-glyph box.
    int advance(char32_t c);
    // The glyph image, turned by the escapement.
    const Glyph& glyph(char32_t c);
    GlyphOutline outline(char32_t c);

private:
    struct Key;
    RealFont() = default;
    struct Entry {
        unsigned index{0};
        bool known{false};
        int advance{0};
        bool rendered{false};
        Glyph glyph;
    };
    Entry& entry(char32_t c);

    void* m_face{nullptr};   // the upright face: metrics and advances
    void* m_turned{nullptr}; // the face with the escapement as its transform, when it has one
    int m_escapement{0};
    TEXTMETRICW m_metrics{};
    int m_underlinePos{1};
    int m_underlineSize{1};
    int m_strikePos{3};
    int m_strikeSize{1};
    Entry m_ascii[128];
    std::unordered_map<char32_t, Entry> m_others;
};

// The font selected into a context, realised; null when no font file could be opened.
struct DeviceContext;
RealFont* realFontOf(DeviceContext* dc);
// The face name the font selected into a context reports.
const char16_t* faceNameOf(DeviceContext* dc);

} // namespace tvp::gdi
