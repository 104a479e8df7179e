/*
 * Tests how repositories and chains of languages find strings, fonts and icons, using files built
 * byte by byte with the repo helpers in a temporary directory. ResourceRepository maps a requested
 * language id to one block, falling back within the primary language and caching its choice.
 * ResourceChain asks its added languages in the order they were added, and Provider offers the
 * chain's label resolution through ResourceProvider. Damaged files show up either as a chain with
 * no languages or as a TavTextException.
 */
#include "resources/Provider.h"
#include "resources/ResourceChain.h"

#include "tests/fixtures/RepositoryBytes.h"
#include "harness/TempDir.h"
#include "tavui/host.h"

#include <tvp/testing/icon.h>

#include <gtest/gtest.h>

using namespace tavui;

using namespace std::string_literals;

namespace {

using namespace repo;

// One string section of type 0; its entry count comes from the list, so it always agrees with the
// body.
std::string strings(std::initializer_list<std::pair<std::string, std::string>> entries) {
    std::string body;
    for (const auto& [name, text] : entries) {
        body += stringEntry(name, text);
    }
    return section(0, uint32_t(entries.size()), body);
}

class ResourceChainTest : public ::testing::Test {
protected:
    std::string write(const std::string& bytes) { return m_dir.write("chain.rsrc", bytes); }

    harness::TempDir m_dir;
};

TEST_F(ResourceChainTest, ARegionalVariantFallsBackToTheLowestBlockOfItsPrimaryLanguage) {
    ResourceRepository repository(
        write(file(3, block(0x0409, strings({{"id", "en-US"}})) + block(0x0C07, strings({{"id", "de-AT"}})) +
                          block(0x0807, strings({{"id", "de-CH"}})))));
    LanguageResources* german = repository.findLanguage(0x0407);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->languageId(), 0x0807);
    EXPECT_EQ(repository.findLanguage(0x0407), german); // from the cache
    EXPECT_EQ(repository.findLanguage(0x0807), german); // cached under the block's own id
    // No block shares the primary part of 0x040C.
    EXPECT_EQ(repository.findLanguage(0x040C), nullptr);
    // Neutral requests find only a neutral block.
    EXPECT_EQ(repository.findLanguage(0), nullptr);
}

TEST_F(ResourceChainTest, FallBackPrefersABlockAlreadyInUse) {
    ResourceRepository repository(write(
        file(2, block(0x0407, strings({{"id", "de-DE"}})) + block(0x0C07, strings({{"id", "de-AT"}})))));
    LanguageResources* austrian = repository.findLanguage(0x0C07);
    ASSERT_NE(austrian, nullptr);
    // 0x0807 is missing: the cache is searched before the directory, so the block in use answers rather
    // than the lower-numbered 0x0407.
    EXPECT_EQ(repository.findLanguage(0x0807), austrian);
    // Asked for directly, the exact block is still found.
    EXPECT_EQ(repository.findLanguage(0x0407)->languageId(), 0x0407);
}

TEST_F(ResourceChainTest, LooksUpLanguagesInOrder) {
    ResourceChain chain(
        write(file(2, block(0, strings({{"Title", "neutral"}, {"NeutralOnly", "n"}}) +
                                   section(5, 1, fontEntry("Dialog", "Tahoma", 8, 0, 0, 0xFF000000))) +
                          block(0x0409, strings({{"Title", "English"}})))));
    EXPECT_TRUE(chain.languages().empty());
    EXPECT_EQ(chain.getString(u"Title"), nullptr);
    // A language with no block is refused and not added.
    EXPECT_FALSE(chain.addLanguage(0x0407));
    EXPECT_TRUE(chain.languages().empty());
    ASSERT_TRUE(chain.addLanguage(0x0409));
    ASSERT_TRUE(chain.addLanguage(0));
    // 0x0409 was added before the neutral block, so "Title" comes from it, while NeutralOnly falls
    // through to the neutral block.
    EXPECT_EQ(*chain.getString(u"Title"), u"English");
    EXPECT_EQ(*chain.getString(u"NeutralOnly"), u"n");
    // Resource names match only with the exact case.
    EXPECT_EQ(chain.getString(u"title"), nullptr);
    EXPECT_EQ(chain.getFont(u"Dialog")->face(), u"Tahoma");
    // Each resource type has its own names, so the font Dialog is neither a bitmap nor an image
    // list.
    EXPECT_EQ(chain.getBitmap(u"Dialog"), nullptr);
    EXPECT_EQ(chain.getImageList(u"Dialog"), nullptr);
    // The same language may stand twice.
    EXPECT_TRUE(chain.addLanguage(0x0409));
    EXPECT_EQ(chain.languages().size(), 3u);
    EXPECT_EQ(chain.languages()[0], chain.languages()[2]);
}

TEST_F(ResourceChainTest, ResolvesLabels) {
    ResourceChain chain(write(file(1, block(0, strings({{"Ok", "#O&K"}, {"", "empty name"}})))));
    ASSERT_TRUE(chain.addLanguage(0));
    struct Case {
        const char16_t* text;
        bool convert;
        const char16_t* out;
        bool found;
    };
    // A leading ! looks up the rest as a name. Otherwise, with convert, the first # becomes & and
    // later ones stay. A failed lookup returns false and leaves the input text in out.
    const Case cases[] = {
        {u"!Ok", true, u"#O&K", true}, // resource texts come back unchanged
        {u"!Missing", true, u"!Missing", false},
        {u"!", false, u"empty name", true},
        {u"#File", true, u"&File", true},
        {u"A#B#C", true, u"A&B#C", true},
        {u"A#B#C", false, u"A#B#C", true},
        {u"No mark", true, u"No mark", true},
        {u"", true, u"", true},
        {u" !Ok", true, u" !Ok", true},
    };
    for (const auto& c : cases) {
        // Seeded so that each case shows out is overwritten, even on failure.
        std::u16string out = u"previous";
        EXPECT_EQ(chain.resolveText(c.text, out, c.convert), c.found);
        EXPECT_EQ(out, c.out);
    }
    // Through Provider the same rules apply: #Copies becomes &Copies.
    Provider provider(chain);
    ResourceProvider& resolver = provider;
    std::u16string out;
    EXPECT_TRUE(resolver.resolve(u"#Copies", out));
    EXPECT_EQ(out, u"&Copies");
    EXPECT_FALSE(resolver.resolve(u"!Nope", out));
    EXPECT_EQ(out, u"!Nope");
}

TEST_F(ResourceChainTest, AnUnreadableRepositoryHasNoLanguages) {
    // The file is never written, so requests fail quietly instead of throwing.
    ResourceChain chain(m_dir.file("missing.rsrc"));
    EXPECT_FALSE(chain.addLanguage(0x0409));
    EXPECT_FALSE(chain.addLanguage(0));
    std::u16string out;
    EXPECT_FALSE(chain.resolveText(u"!Title", out, true));
    EXPECT_EQ(out, u"!Title");
}

TEST_F(ResourceChainTest, ConstructionAndLanguageRequestsRaiseTheFileErrors) {
    // A bad header throws at construction.
    EXPECT_THROW(ResourceChain(write("not a repository")), TavTextException);
    // The 0x0409 block holds a section of type 9, which is rejected only when that language is
    // requested.
    ResourceChain chain(write(file(2, block(0x0409, section(9, 0, "")) + block(0, strings({{"a", "b"}})))));
    try {
        chain.addLanguage(0x0409);
        FAIL() << "no error raised";
    } catch (const TavTextException& e) {
        EXPECT_STREQ(e.text(), "Unknown resource type id");
    }
    // The failed request adds nothing, and the neutral block still loads.
    EXPECT_TRUE(chain.languages().empty());
    EXPECT_TRUE(chain.addLanguage(0));
}

// An icon image of 2 x 2 pixels at 24 bits: colour rows (bottom-up, padded to 8 bytes), then the AND
// mask (bottom-up, one padded 4-byte row each).
std::string tinyIcon() {
    std::string colours = "\x00\x00\xFF"
                          "\x00\xFF\x00"
                          "\0\0"s // bottom row: red, green
                          "\xFF\x00\x00"
                          "\xFF\xFF\xFF"
                          "\0\0"s;   // top row: blue, white
    std::string mask = "\x40\0\0\0"s // bottom row: the right pixel shows through
                       "\x00\0\0\0"s;
    // The header height of 4 counts the colour rows and the mask rows of a 2-pixel-high icon.
    return infoHeader(2, 4, 24) + colours + mask;
}

TEST_F(ResourceChainTest, IconsAreMadeOnceAndFailuresAreTriedAgain) {
    const std::string icon = tinyIcon();
    // Three entries, each a name, a byte length and data: one whole icon, one of 8 zero bytes, and
    // one cut a byte short.
    const std::string entries = str16("good") + u32(uint32_t(icon.size())) + icon + str16("short") + u32(8) +
                                std::string(8, '\0') + str16("bad") + u32(uint32_t(icon.size() - 1)) +
                                icon.substr(0, icon.size() - 1);
    // Counted first so that the test measures only the icons it creates.
    const size_t before = tvp::liveIconCount();
    {
        ResourceRepository repository(write(file(1, block(0, section(3, 3, entries)))));
        LanguageResources* language = repository.findLanguage(0);
        ASSERT_NE(language, nullptr);
        HICON first = language->getIcon(u"good");
        ASSERT_NE(first, nullptr);
        // The second request returns the same handle, so the icon is made once.
        EXPECT_EQ(language->getIcon(u"good"), first);
        EXPECT_EQ(tvp::liveIconCount(), before + 1);

        const tvp::IconImage* image = tvp::iconImage(first);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 2);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00}));
        EXPECT_EQ(image->mask, (std::vector<uint8_t>{0, 0, 0, 1}));

        EXPECT_EQ(language->getIcon(u"short"), nullptr);
        EXPECT_EQ(language->getIcon(u"bad"), nullptr);
        // Failures are not cached: each request tries again, and none leaves an icon behind.
        EXPECT_EQ(language->getIcon(u"bad"), nullptr);
        EXPECT_EQ(language->getIcon(u"missing"), nullptr);
        EXPECT_EQ(tvp::liveIconCount(), before + 1);
        // An icon entry is not visible as a blob of the same name.
        EXPECT_EQ(language->getBlob(u"good"), nullptr);
    }
    // The icons end with the language resources that made them.
    EXPECT_EQ(tvp::liveIconCount(), before);
}

} // namespace
