// Arbitrary texts as style expressions and font specifications: parse, merge and make the platform
// record. The input is read as UTF-16 so that every code unit can occur.
#include "view/FontSpecification.h"
#include "view/StyleSet.h"

#include <cstdint>
#include <string>

using namespace tavui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    }
    StyleSet::parseStyle(text);

    // The same text cut in two gives a base and an over-specification to merge.
    const size_t half = text.size() / 2;
    auto whole = FontSpecification::parseFont(text);
    auto first = FontSpecification::parseFont(text.substr(0, half));
    auto second = FontSpecification::parseFont(text.substr(half));
    FontSpecification base = first ? *first : FontSpecification::defaultFont();
    if (second) {
        FontSpecification::merge(base, *second);
    }
    if (whole) {
        FontSpecification::merge(base, *whole);
        whole->toPlatformFontRecord();
    }
    base.toPlatformFontRecord();
    FontSpecification::parseColor(text);
    return 0;
}
