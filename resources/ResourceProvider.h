// Resolves label texts for code that handles many of them without knowing where they come from.
#pragma once

#include <string>
#include <string_view>

namespace tavui {

class ResourceProvider {
public:
    virtual ~ResourceProvider() = default;
    // Gives the text to show for a label; false when it names a string that no language has (out then
    // holds the label itself).
    virtual bool resolve(std::u16string_view text, std::u16string& out) = 0;
};

} // namespace tavui
