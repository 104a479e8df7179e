// Cuts a text into tokens at a set of delimiter characters.
#pragma once

#include <string>

namespace tavui {

class StringTokenizer {
public:
    // An empty delimiter set means a blank. With returnDelimiters, a delimiter that ends a token comes
    // back as a token of its own (only the first of a run between two tokens).
    StringTokenizer(std::u16string text, std::u16string delimiters, bool returnDelimiters = false);

    bool hasMoreTokens() const;
    // Raises "StringTokenizer::nextToken- No tokens available" when hasMoreTokens() is false. The
    // reference stays valid until the next call.
    const std::u16string& nextToken();

private:
    void scan();

    std::u16string m_delimiters;
    std::u16string m_text;
    long m_position { 0 }; // where the next scan starts; -1 when the text is used up
    std::u16string m_current;
    bool m_returnDelimiters { false };
    std::u16string m_handedOut;
};

} // namespace tavui
