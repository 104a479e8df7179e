// Style sets: the engine's widget style bits and the platform's window style bits of one component,
// read from a style expression ("sy").
#pragma once

#include <cstdint>
#include <string_view>

namespace tavui {

// The widget style bits, named "TV_..." in style expressions.
constexpr uint32_t kTvBitmapBottom = 1;
constexpr uint32_t kTvBitmapCenter = 2;
constexpr uint32_t kTvBitmapLeft = 4;
constexpr uint32_t kTvBitmapRight = 8;
constexpr uint32_t kTvBitmapTop = 16;
constexpr uint32_t kTvBitmapVCenter = 32;
constexpr uint32_t kTvDeselectable = 64;
constexpr uint32_t kTvSticky = 128;
constexpr uint32_t kTvRegulated = 256;

class StyleSet {
public:
    StyleSet() = default;
    StyleSet(uint32_t widgetStyle, uint32_t windowStyle)
        : m_widgetStyle(widgetStyle), m_windowStyle(windowStyle) {}

    // Reads a style expression: names of the style-name dictionary and hexadecimal numbers go to the
    // window word, "TV_" names to the widget word, and numbers after a bar to the widget word. Unknown
    // names contribute nothing.
    static StyleSet parseStyle(std::u16string_view text);
    // The bit of a "TV_" name, 0 for a name the engine does not know.
    static uint32_t widgetStyleBit(std::u16string_view name);

    uint32_t widgetStyle() const { return m_widgetStyle; }
    uint32_t windowStyle() const { return m_windowStyle; }
    void setWidgetStyle(uint32_t style) { m_widgetStyle = style; }
    void setWindowStyle(uint32_t style) { m_windowStyle = style; }
    bool hasWidgetStyle(uint32_t bits) const { return (m_widgetStyle & bits) == bits; }

    bool operator==(const StyleSet&) const = default;

private:
    uint32_t m_widgetStyle{0};
    uint32_t m_windowStyle{0};
};

} // namespace tavui
