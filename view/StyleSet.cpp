#include "view/StyleSet.h"

#include "frames/Cdictionary.h"
#include "view/StringTokenizer.h"

#include <tvp/text.h>

#include <string>

namespace tavui {

namespace {

struct WidgetStyleName {
    std::u16string_view name;
    uint32_t bit;
};

constexpr WidgetStyleName kWidgetStyleNames[] = {
    {u"TV_BITMAPBOTTOM", kTvBitmapBottom}, {u"TV_BITMAPCENTER", kTvBitmapCenter},
    {u"TV_BITMAPLEFT", kTvBitmapLeft},     {u"TV_BITMAPRIGHT", kTvBitmapRight},
    {u"TV_BITMAPTOP", kTvBitmapTop},       {u"TV_BITMAPVCENTER", kTvBitmapVCenter},
    {u"TV_DESELECTABLE", kTvDeselectable}, {u"TV_STICKY", kTvSticky},
    {u"TV_REGULATED", kTvRegulated},
};

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A token is a number when all of it reads as hexadecimal, with an optional "0x" in front. Values too
// large for 32 bits saturate, as the C runtime's conversion does.
bool readHexNumber(const std::u16string& token, uint32_t& value) {
    size_t digits = 0;
    if (token.size() > 2 && token[0] == u'0' && (token[1] == u'x' || token[1] == u'X')) {
        digits = 2;
    }
    if (digits >= token.size()) {
        return false;
    }
    for (size_t i = digits; i < token.size(); ++i) {
        if (!isHexDigit(token[i])) {
            return false;
        }
    }
    value = tvp::u16toul(token.c_str(), nullptr, 16);
    return true;
}

} // namespace

uint32_t StyleSet::widgetStyleBit(std::u16string_view name) {
    for (const auto& entry : kWidgetStyleNames) {
        if (entry.name == name) {
            return entry.bit;
        }
    }
    return 0;
}

StyleSet StyleSet::parseStyle(std::u16string_view text) {
    StyleSet styles;
    bool afterBar = false;
    StringTokenizer tokens(std::u16string(text), u" ,|", true);
    while (tokens.hasMoreTokens()) {
        const std::u16string& token = tokens.nextToken();
        if (token == u"|") {
            // Once a bar has been seen, every later number is a widget style; the flag never resets.
            afterBar = true;
            continue;
        }
        if (token == u" " || token == u",") {
            continue;
        }
        uint32_t number = 0;
        if (readHexNumber(token, number)) {
            if (afterBar) {
                styles.m_widgetStyle |= number;
            } else {
                styles.m_windowStyle |= number;
            }
        } else if (token.starts_with(u"TV_")) {
            styles.m_widgetStyle |= widgetStyleBit(token);
        } else {
            styles.m_windowStyle |= Cdictionary::instance().lookup(token);
        }
    }
    return styles;
}

} // namespace tavui
