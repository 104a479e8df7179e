#include "view/FontSpecification.h"

#include "view/StringTokenizer.h"

#include <tvp/text.h>

#include <algorithm>
#include <climits>

namespace tavui {

namespace {

std::u16string_view trimBlanks(std::u16string_view text) {
    while (!text.empty() && tvp::isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && tvp::isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// One "%d" of the C runtime's scanner: blanks, an optional sign and at least one digit. Values beyond
// 32 bits saturate.
bool scanDecimal(std::u16string_view text, size_t& at, int32_t& value) {
    while (at < text.size() && tvp::isSpace(text[at])) {
        ++at;
    }
    size_t start = at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at >= text.size() || !tvp::isDigit(text[at])) {
        at = start;
        return false;
    }
    int64_t magnitude = 0;
    while (at < text.size() && tvp::isDigit(text[at])) {
        magnitude = std::min<int64_t>(magnitude * 10 + (text[at] - u'0'), int64_t(INT32_MAX) + 1);
        ++at;
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    value = int32_t(std::clamp<int64_t>(signedValue, INT32_MIN, INT32_MAX));
    return true;
}

} // namespace

FontSpecification::FontSpecification(std::u16string face, int32_t pointSize)
    : m_face(std::move(face)), m_pointSize(pointSize), m_styleMask(pointSize != 0 ? kFontAllStyles : 0) {}

std::optional<FontSpecification> FontSpecification::parseFont(std::u16string_view text) {
    if (text.find(u',') == std::u16string_view::npos) {
        return std::nullopt;
    }
    // With the delimiter returned, a run of commas reads as one separator, so an empty field moves the
    // later fields one place to the left ("Tahoma,,U" reads "U" as the size).
    StringTokenizer tokens(std::u16string(text), u",", true);
    std::u16string face;
    if (!tokens.hasMoreTokens()) {
        return std::nullopt;
    }
    const std::u16string first = tokens.nextToken();
    if (first != u",") {
        face = std::u16string(trimBlanks(first));
        if (!tokens.hasMoreTokens()) {
            return std::nullopt;
        }
        tokens.nextToken();
    }

    if (!tokens.hasMoreTokens()) {
        return std::nullopt;
    }
    int32_t size = 10;
    const std::u16string sizeToken = tokens.nextToken();
    if (sizeToken != u",") {
        size = tvp::u16tol(sizeToken.c_str(), nullptr, 10);
        if (size == 0) {
            size = 10;
        }
        if (tokens.hasMoreTokens()) {
            tokens.nextToken();
        }
    }

    FontSpecification spec = face.empty() ? FontSpecification() : FontSpecification(std::move(face), size);

    if (tokens.hasMoreTokens()) {
        const std::u16string styles = tokens.nextToken();
        if (styles != u",") {
            spec.applyStyles(styles);
            if (tokens.hasMoreTokens()) {
                tokens.nextToken();
            }
        }
    }
    if (tokens.hasMoreTokens()) {
        spec.m_color = parseColor(text);
    }
    return spec;
}

void FontSpecification::applyStyles(std::u16string_view styles) {
    // Only the first character of each piece between signs counts, so whole words work ("Bold+Italic")
    // and "BI" means bold alone.
    StringTokenizer pieces{std::u16string(styles), u"+-", true};
    bool plus = true;
    while (pieces.hasMoreTokens()) {
        const std::u16string& piece = pieces.nextToken();
        uint32_t bit = 0;
        switch (piece[0]) {
        case u'B':
        case u'b':
            bit = kFontBold;
            break;
        case u'I':
        case u'i':
            bit = kFontItalic;
            break;
        case u'S':
        case u's':
            bit = kFontStrikeOut;
            break;
        case u'U':
        case u'u':
            bit = kFontUnderline;
            break;
        case u'R':
        case u'r':
            if (plus) {
                m_styleBits &= ~kFontAllStyles;
                m_styleMask = kFontAllStyles;
            }
            continue;
        case u'+':
            plus = true;
            continue;
        case u'-':
            plus = false;
            continue;
        default:
            continue;
        }
        if (plus) {
            m_styleBits |= bit;
        } else {
            m_styleBits &= ~bit;
        }
        m_styleMask |= bit;
    }
}

std::optional<COLORREF> FontSpecification::parseColor(std::u16string_view text) {
    StringTokenizer parts(std::u16string(text), u"()", false);
    if (!parts.hasMoreTokens()) {
        return std::nullopt;
    }
    const std::u16string before = parts.nextToken();
    if (!trimBlanks(before).ends_with(u"Color") || !parts.hasMoreTokens()) {
        return std::nullopt;
    }
    const std::u16string inside = parts.nextToken();
    // Three numbers separated by commas, read as "%d,%d,%d" would read them; each keeps its low byte.
    int32_t rgb[3] = {0, 0, 0};
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at >= inside.size() || inside[at] != u',') {
                return std::nullopt;
            }
            ++at;
        }
        if (!scanDecimal(inside, at, rgb[i])) {
            return std::nullopt;
        }
    }
    return RGB(BYTE(rgb[0]), BYTE(rgb[1]), BYTE(rgb[2]));
}

void FontSpecification::merge(FontSpecification& base, const FontSpecification& over) {
    if (!over.m_face.empty()) {
        base.m_face = over.m_face;
    }
    if (over.m_pointSize != 0) {
        base.m_pointSize = over.m_pointSize;
    }
    base.m_styleBits = (base.m_styleBits & ~over.m_styleMask) | (over.m_styleBits & over.m_styleMask);
    base.m_styleMask |= over.m_styleMask;
    // A specification without a size only adjusts: its colour, when it has one, replaces the base's.
    // A specification with a size stands for a whole font, so its colour (or the lack of one) wins.
    if (over.m_pointSize == 0) {
        if (over.m_color) {
            base.m_color = over.m_color;
        }
    } else {
        base.m_color = over.m_color;
    }
}

LOGFONTW FontSpecification::toPlatformFontRecord() const {
    LOGFONTW font{};
    // Tenths of a point; a size too large for the record saturates instead of overflowing.
    font.lfHeight = LONG(std::clamp<int64_t>(int64_t(m_pointSize) * 10, INT32_MIN, INT32_MAX));
    font.lfWeight = hasStyle(kFontBold) ? FW_BOLD : FW_DONTCARE;
    font.lfItalic = hasStyle(kFontItalic) ? 1 : 0;
    font.lfUnderline = hasStyle(kFontUnderline) ? 1 : 0;
    font.lfStrikeOut = hasStyle(kFontStrikeOut) ? 1 : 0;
    // The face is cut to the record's size, keeping its terminating zero.
    const size_t length = std::min<size_t>(m_face.size(), LF_FACESIZE - 1);
    std::copy_n(m_face.data(), length, font.lfFaceName);
    font.lfFaceName[length] = 0;
    return font;
}

} // namespace tavui
