/*
 * Checks StringTokenizer by draining it into vectors and comparing them with tables, with and
 * without the delimiters returned as tokens. A second test walks one tokenizer by hand past its
 * last token: the overrun must raise TavTextException, and a reference to the last token must
 * still read "b" afterwards.
 */
#include "view/StringTokenizer.h"

#include "tavui/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavui;

namespace {

// Drains the tokenizer by calling hasMoreTokens before each nextToken, the order a caller must
// keep.
std::vector<std::u16string> tokens(const std::u16string& text, const std::u16string& delimiters,
                                   bool returned) {
    StringTokenizer tokenizer(text, delimiters, returned);
    std::vector<std::u16string> out;
    while (tokenizer.hasMoreTokens()) {
        out.push_back(tokenizer.nextToken());
        if (out.size() > 100) {
            break; // a tokenizer that never ends fails the comparison instead of hanging
        }
    }
    return out;
}

// One row of the table: the text, the delimiter set, whether delimiters come back as tokens, and
// the exact tokens expected.
struct Case {
    const char16_t* text;
    const char16_t* delimiters;
    bool returned;
    std::vector<std::u16string> expected;
};

TEST(StringTokenizer, CutsAsDocumented) {
    const Case cases[] = {
        // Delimiters not returned: runs yield empty tokens, a leading delimiter one, a trailing none.
        {u"a,,b", u",", false, {u"a", u"", u"b"}},
        {u",a", u",", false, {u"", u"a"}},
        {u",,a", u",", false, {u"", u"", u"a"}},
        {u"a,", u",", false, {u"a"}},
        {u"a,,", u",", false, {u"a"}},
        {u",", u",", false, {}},
        {u",,,", u",", false, {}},
        {u"", u",", false, {}},
        {u"a", u",", false, {u"a"}},
        {u"Tahoma,8,B+I", u",", false, {u"Tahoma", u"8", u"B+I"}},
        // An empty delimiter set cuts at blanks.
        {u"one two  three", u"", false, {u"one", u"two", u"", u"three"}},
        // Delimiters returned: the first of a run between tokens, and every one after the last token.
        {u"A , B", u" ,|", true, {u"A", u" ", u"B"}},
        {u"A|B", u" ,|", true, {u"A", u"|", u"B"}},
        {u"A ,", u" ,|", true, {u"A", u" ", u","}},
        {u"WS_CHILD | 0x80", u" ,|", true, {u"WS_CHILD", u" ", u"0x80"}},
        {u"|A", u" ,|", true, {u"|", u"A"}},
        {u",", u",", true, {u","}},
        {u"", u",", true, {}},
        {u"Arial,9,,Color(0,128)", u",", true, {u"Arial", u",", u"9", u",", u"Color(0", u",", u"128)"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tokens(c.text, c.delimiters, c.returned), c.expected)
            << "text of " << std::u16string(c.text).size() << " units, returned " << c.returned;
    }
}

TEST(StringTokenizer, RaisesPastTheEndAndKeepsTheLastTokenValid) {
    // Built without the third argument, it yields a, "", b, the same sequence as the ",", false
    // row of the table.
    StringTokenizer tokenizer(u"a,,b", u",");
    EXPECT_EQ(tokenizer.nextToken(), u"a");
    EXPECT_TRUE(tokenizer.hasMoreTokens());
    // nextToken hands back a reference, so this binding and the one below see the tokenizer's own
    // storage.
    const std::u16string& empty = tokenizer.nextToken();
    EXPECT_EQ(empty, u"");
    EXPECT_TRUE(tokenizer.hasMoreTokens());
    const std::u16string& last = tokenizer.nextToken();
    EXPECT_FALSE(tokenizer.hasMoreTokens());
    EXPECT_EQ(last, u"b");
    // Only TavTextException is caught. Any other exception escapes the test body and fails it, and
    // a call that does not throw reaches ADD_FAILURE.
    try {
        tokenizer.nextToken();
        ADD_FAILURE() << "nothing raised";
    } catch (const TavTextException& e) {
        EXPECT_STREQ(e.text(), "StringTokenizer::nextToken- No tokens available");
    }
    // The failed call must leave the storage behind the last token unchanged.
    EXPECT_EQ(last, u"b");

    // A text made only of delimiters has no tokens at all, so the very first nextToken raises.
    StringTokenizer onlyComma(u",", u",");
    EXPECT_FALSE(onlyComma.hasMoreTokens());
    EXPECT_THROW(onlyComma.nextToken(), TavTextException);
}

} // namespace
