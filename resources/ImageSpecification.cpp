/*
 * Splits an image specification at commas and checks each field, giving the type, the name, an
 * image-list index and up to four overlay numbers.
 */
#include "resources/ImageSpecification.h"

#include "view/StringTokenizer.h"

#include <vector>

namespace tavui {

namespace {

// Type, name, index and four overlays; an eighth field fails the parse.
constexpr size_t kMaxFields = 7;

// Needs an optional minus and at least one digit. For example, "-2147483648" passes because the
// magnitude may reach INT32_MAX + 1 before it is negated, while "2147483648" fails at the last
// check.
std::optional<int32_t> decimal(const std::u16string& text) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative) {
        ++at;
    }
    if (at == text.size()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
        // Stopping here keeps the int64 from overflowing on long runs of digits.
        if (value > int64_t(INT32_MAX) + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return std::nullopt;
    }
    return int32_t(value);
}

} // namespace

std::optional<ImageSpecification> ImageSpecification::parse(std::u16string_view text) {
    std::vector<std::u16string> fields;
    StringTokenizer tokens{std::u16string(text), u","};
    while (tokens.hasMoreTokens()) {
        // Checked before each push, so the loop ends at the first field too many.
        if (fields.size() == kMaxFields) {
            return std::nullopt;
        }
        fields.push_back(tokens.nextToken());
    }
    if (fields.size() < 2) {
        return std::nullopt;
    }
    ImageSpecification spec;
    const auto type = decimal(fields[0]);
    if (!type || *type < kBitmap || *type > kImageList) {
        return std::nullopt;
    }
    spec.type = *type;
    spec.name = fields[1];
    // Field 2 is the index and fields 3 to 6 fill overlays 0 to 3; the name field is taken as it
    // stands.
    for (size_t i = 2; i < fields.size(); ++i) {
        const auto number = decimal(fields[i]);
        if (!number) {
            return std::nullopt;
        }
        if (i == 2) {
            spec.index = *number;
        } else {
            spec.overlays[i - 3] = *number;
        }
    }
    return spec;
}

} // namespace tavui
