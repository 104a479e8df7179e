// The text that names a repository image: type, name, and optionally an index into an image list and
// up to four overlay images.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavui {

struct ImageSpecification {
    enum Type : int32_t { kBitmap = 1, kIcon = 2, kCursor = 3, kImageList = 4 };

    int32_t type{kBitmap};
    std::u16string name;
    int32_t index{0};
    std::array<int32_t, 4> overlays{-1, -1, -1, -1}; // -1: none

    // Reads "type,name[,index[,overlay1[,overlay2[,overlay3[,overlay4]]]]]", cut at "," by the
    // tokenizer. The type must be 1 to 4 and every number a decimal number that fits 32 bits, with an
    // optional "-"; anything else (an empty number field included), fewer than two fields or more than
    // seven gives nothing.
    static std::optional<ImageSpecification> parse(std::u16string_view text);
};

} // namespace tavui
