/*
 * Exercises ResourceFile against repository images built in a temporary directory. open() reads
 * the head and the directory from a path, or returns false when the path does not exist.
 * read(languageId) parses one language's block on its first request and keeps the result. The
 * static parseBlock checks a block's sections straight from a buffer. The images come from the
 * repository helpers (file, block, section and the entry builders), so each test sets every
 * length, count and offset. Errors are raised as TavTextException, and errorOf turns them into
 * text so each test can compare the exact message.
 */
#include "resources/ResourceFile.h"

#include "tests/fixtures/RepositoryBytes.h"
#include "tests/fixtures/UnreadableFiles.h"
#include "harness/TempDir.h"
#include "tavui/host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>

using namespace tavui;

namespace {

using namespace repo;

// The text of the engine error that f raises, or "" when it raises none.
std::string errorOf(const std::function<void()>& f) {
    // Only TavTextException is caught; any other exception escapes and fails the test, so the
    // empty answer means f ran to its end.
    try {
        f();
    } catch (const TavTextException& e) {
        return e.text();
    }
    return "";
}

class ResourceFileTest : public ::testing::Test {
protected:
    // Every call writes the same file name, so each write replaces the previous image at that
    // path; the returned path is what open() takes.
    std::string write(const std::string& bytes) { return m_dir.write("test.rsrc", bytes); }

    // Opens the bytes as a repository and reads the block of one language.
    ResourceSet* readBlock(const std::string& bytes, int32_t languageId) {
        // EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
        // returns a value; after a failed open the read still runs, and the caller checks its
        // result.
        EXPECT_TRUE(m_file.open(write(bytes)));
        return m_file.read(languageId);
    }

    // m_dir is declared before m_file, so m_file is destroyed first and the temporary directory
    // after it.
    harness::TempDir m_dir;
    ResourceFile m_file;
};

TEST_F(ResourceFileTest, ReadsARepositoryOfOneLanguageWithOneString) {
    const unsigned char example[] = {0x54, 0x56, 0x4B, 0x75, 0x52, 0x53, 0x52, 0x43, 0x01, 0x00,
                                     0x00, 0x00, 0x09, 0x04, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00,
                                     0x4F, 0x00, 0x4B, 0x00, 0x04, 0x00, 0x4F, 0x00, 0x4B, 0x00};
    // The length comes from sizeof rather than from a C-string constructor because the bytes
    // contain zeros.
    ResourceSet* set = readBlock(std::string(reinterpret_cast<const char*>(example), sizeof example), 0x409);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->languageId(), 0x409);
    ASSERT_TRUE(set->strings);
    EXPECT_EQ(set->strings->at(u"OK"), u"OK");
    EXPECT_FALSE(set->bitmaps);
    EXPECT_FALSE(set->fonts);
    // The directory lists language 0x409 with offset 20.
    EXPECT_EQ(m_file.directory().at(0x409).offset, 20u);
    EXPECT_EQ(m_file.read(0x409), set); // kept, not read again
}

TEST_F(ResourceFileTest, OpeningMissingWrongAndEmptyFiles) {
    ResourceFile missing;
    // A path that does not exist is no error: open returns false, and the object still answers
    // with no ids and null reads.
    EXPECT_FALSE(missing.open(m_dir.file("absent.rsrc")));
    EXPECT_TRUE(missing.ids().empty());
    EXPECT_EQ(missing.read(0), nullptr);

    // A device is there but is no file to read a repository from.
    EXPECT_EQ(errorOf([&] { ResourceFile().open("/dev/null"); }), "Repository not good");

    // A signature that differs in its last byte, a file cut after four bytes and an empty file all
    // raise the same format error, unlike the missing file above.
    EXPECT_EQ(errorOf([&] { ResourceFile().open(write("TVKuRSRX" + u32(0))); }), "Invalid resource format");
    EXPECT_EQ(errorOf([&] { ResourceFile().open(write("TVKu")); }), "Invalid resource format");
    EXPECT_EQ(errorOf([&] { ResourceFile().open(write("")); }), "Invalid resource format");

    ResourceFile empty;
    // A file declaring zero blocks opens and gives no languages; reading a language it lacks gives
    // null rather than an error.
    EXPECT_TRUE(empty.open(write(file(0, ""))));
    EXPECT_TRUE(empty.ids().empty());
    EXPECT_EQ(empty.read(0), nullptr);
}

TEST_F(ResourceFileTest, TheFirstBlockOfALanguageCountsAndLaterBlocksStayReachable) {
    // Three blocks, two of them for 0x409; ids() still names each language once, here with 0x407
    // before 0x409 although 0x407 comes last in the file.
    const std::string bytes = file(3, block(0x409, section(0, 1, stringEntry("a", "first"))) +
                                          block(0x409, section(0, 1, stringEntry("a", "second")) +
                                                           section(0, 1, stringEntry("b", "more"))) +
                                          block(0x407, section(0, 1, stringEntry("a", "dritte"))));
    ASSERT_TRUE(m_file.open(write(bytes)));
    EXPECT_EQ(m_file.ids(), (std::vector<int32_t>{0x407, 0x409}));
    EXPECT_EQ(m_file.read(0x409)->strings->at(u"a"), u"first");
    // The "b" entry from the second 0x409 block is not merged into the set that read returns.
    EXPECT_EQ(m_file.read(0x409)->strings->count(u"b"), 0u);
    EXPECT_EQ(m_file.read(0x407)->strings->at(u"a"), u"dritte");
}

TEST_F(ResourceFileTest, AnEmptyBlockIsAnEmptyLanguage) {
    // A block with no sections still gives a set, but every one of its table pointers is null
    // rather than an empty table.
    ResourceSet* set = readBlock(file(1, block(7, "")), 7);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->strings || set->bitmaps || set->blobs || set->icons || set->imageLists || set->fonts);
}

TEST_F(ResourceFileTest, AnUnknownSectionTypeFailsWhenTheBlockIsFirstRead) {
    // Section type 6 is refused as unknown, yet open succeeds, because blocks are only parsed when
    // read.
    const std::string bytes =
        file(2, block(1, section(6, 0, "")) + block(2, section(0, 1, stringEntry("x", "y"))));
    ASSERT_TRUE(m_file.open(write(bytes)));
    EXPECT_EQ(errorOf([&] { m_file.read(1); }), "Unknown resource type id");
    // The failed block is not kept: asking again fails again.
    EXPECT_EQ(errorOf([&] { m_file.read(1); }), "Unknown resource type id");
    // The other language still parses after the failed block.
    EXPECT_EQ(m_file.read(2)->strings->at(u"x"), u"y");
}

TEST_F(ResourceFileTest, NamesAndTables) {
    const std::string oddName = u16(3) + std::string("A\0B", 3); // the odd last byte is dropped
    // Two string sections with a font section between them: "dup" appears in both and its first
    // value stays, while a new name from the later section joins the same table.
    const std::string payload =
        section(0, 3, stringEntry("dup", "1") + stringEntry("", "empty name") + oddName + str16("odd")) +
        section(5, 1, fontEntry("f", "Arial", 9, 0, 0, 0xFF000000)) +
        section(0, 2, stringEntry("dup", "2") + stringEntry("later", "3"));
    ResourceSet* set = readBlock(file(1, block(0, payload)), 0);
    ASSERT_NE(set, nullptr);
    // Four distinct names: "dup", the empty name, "A" and "later"; the second "dup" adds nothing.
    EXPECT_EQ(set->strings->size(), 4u);
    EXPECT_EQ(set->strings->at(u"dup"), u"1");
    EXPECT_EQ(set->strings->at(u""), u"empty name");
    // The name declares three bytes, "A", a zero and "B"; only the whole two-byte character is
    // kept, so it reads back as "A".
    EXPECT_EQ(set->strings->at(u"A"), u"odd");
    EXPECT_EQ(set->strings->at(u"later"), u"3");
    // The colour value 0xFF000000 reads back as no colour.
    EXPECT_FALSE(set->fonts->at(u"f").color());
    EXPECT_FALSE(set->bitmaps);
}

TEST_F(ResourceFileTest, ReadsEveryKindOfRecord) {
    // The font entry of the format description: "Link", Arial 9, underline in bits and mask, blue.
    const char font[] = "\x08\x00L\0i\0n\0k\0"
                        "\x0A\x00"
                        "A\0r\0i\0a\0l\0"
                        "\x09\x00\x08\x00\x00\x00\x08\x00\x00\x00\x00\x00\xFF\x00";
    const std::string bits(48 * 3 * 16, '\x7F'); // three 16 x 16 images at 24 bits
    // One block with sections of types 5, 1, 4, 2 and 3, filling the font, bitmap, image list,
    // blob and icon tables; the font record is cut to its 36 counted bytes, so the literal's
    // closing zero is left out.
    const std::string payload =
        section(5, 1, std::string(font, 2 + 8 + 2 + 10 + 14)) +
        section(1, 1, str16("logo") + bitmapRecord(4, 4, 8, std::string(8, '\1'), std::string(16, '\2'))) +
        section(4, 2,
                str16("strip") + u32(16) + u32(16) + bitmapRecord(48, 16, 24, "", bits) + str16("zero") +
                    u32(0) + u32(16) + bitmapRecord(48, 16, 24, "", bits)) +
        section(2, 1, str16("blob") + u32(7) + u32(8) + u32(3) + "xyz") +
        section(3, 1, str16("icon") + u32(5) + "12345");
    ResourceSet* set = readBlock(file(1, block(0x409, payload)), 0x409);
    ASSERT_NE(set, nullptr);

    const FontSpecification& link = set->fonts->at(u"Link");
    EXPECT_EQ(link.face(), u"Arial");
    EXPECT_EQ(link.pointSize(), 9);
    EXPECT_EQ(link.styleBits(), kFontUnderline);
    EXPECT_EQ(link.styleMask(), kFontUnderline);
    EXPECT_EQ(link.color(), COLORREF(0x00FF0000));

    const BitmapData& logo = set->bitmaps->at(u"logo");
    EXPECT_EQ(logo.header.biWidth, 4);
    EXPECT_EQ(logo.header.biBitCount, 8);
    EXPECT_EQ(logo.colorTable.size(), 8u);
    EXPECT_EQ(logo.bits.size(), 16u);
    // Eight bits per pixel with two colours of 256: the bits are whole but the palette is short.
    EXPECT_FALSE(logo.isDrawable());

    const ImageListData& strip = set->imageLists->at(u"strip");
    // An image list stores two numbers ahead of its strip bitmap, and imageWidth is the first of
    // them, 16.
    EXPECT_EQ(strip.imageWidth, 16u);
    // The count divides the strip's 48-pixel width by the 16-pixel image width: 48 / 16 = 3.
    EXPECT_EQ(strip.imageCount(), 3u);
    EXPECT_TRUE(strip.strip.isDrawable());
    EXPECT_EQ(set->imageLists->at(u"zero").imageCount(), 0u); // no division by a zero width

    const BlobData& blob = set->blobs->at(u"blob");
    // A blob is two numbers and then a counted run of bytes, here three bytes, "xyz".
    EXPECT_EQ(blob.first, 7u);
    EXPECT_EQ(blob.second, 8u);
    EXPECT_EQ(std::string(blob.data.begin(), blob.data.end()), "xyz");
    // An icon is a name, a byte count and that many bytes, here 5.
    EXPECT_EQ(set->icons->at(u"icon").data.size(), 5u);
}

TEST_F(ResourceFileTest, BlocksAreReadLazilyAndTheFileIsNotHeldOpen) {
    const std::string path = write(file(2, block(1, section(0, 1, stringEntry("a", "b"))) +
                                               block(2, section(0, 1, stringEntry("c", "d")))));
    ASSERT_TRUE(m_file.open(path));
    ASSERT_NE(m_file.read(1), nullptr);
    // The first read worked; removing the file now shows whether open kept a handle, because an
    // unread block must be fetched by opening the path again.
    std::filesystem::remove(path);
    EXPECT_EQ(m_file.read(2), nullptr);                 // cannot be opened again
    EXPECT_EQ(m_file.read(1)->strings->at(u"a"), u"b"); // kept from before
}

TEST_F(ResourceFileTest, ABlockThatNoLongerFitsTheChangedFileIsRefused) {
    const std::string bytes = file(1, block(1, section(0, 1, stringEntry("a", "b"))));
    const std::string path = write(bytes);
    ASSERT_TRUE(m_file.open(path));
    // The same path is overwritten with an image three bytes shorter, so the block recorded at
    // open now runs past the end of the file.
    m_dir.write("test.rsrc", bytes.substr(0, bytes.size() - 3));
    EXPECT_EQ(errorOf([&] { m_file.read(1); }), "Invalid resource format");
}

// What is no regular file, or is larger than a repository may be, is refused by its type or size before
// a byte is read: a pipe with no writer must not hold the open, a device must not be read for ever.
TEST_F(ResourceFileTest, PipesDevicesDirectoriesAndOversizedFilesAreRefusedAtOnce) {
    unreadable::HangGuard guard;
    // Each case gives a path, what it is, and the reason that openError must report after the path
    // and ": ".
    for (const unreadable::Case& c : unreadable::cases(m_dir, ResourceFile::kMaxFileBytes)) {
        SCOPED_TRACE(c.what);
        ResourceFile refused;
        EXPECT_EQ(errorOf([&] { refused.open(c.path); }), "Repository not good");
        // rfind with position 0 tests that openError starts with "path: reason"; any further text
        // after the reason is allowed.
        EXPECT_EQ(refused.openError().rfind(c.path + ": " + c.reason, 0), 0u) << refused.openError();
        EXPECT_TRUE(refused.ids().empty());
    }
    // A repository that turns into a pipe between its directory read and a block read.
    const std::string path = write(file(1, block(1, section(0, 1, stringEntry("a", "b")))));
    ASSERT_TRUE(m_file.open(path));
    // The directory was read at open; the later block read opens the path again, finds a named
    // pipe in its place, refuses it with the same error, and openError names the cause.
    std::filesystem::remove(path);
    unreadable::namedPipe(m_dir, "test.rsrc");
    EXPECT_EQ(errorOf([&] { m_file.read(1); }), "Repository not good");
    EXPECT_NE(m_file.openError().find("a named pipe"), std::string::npos) << m_file.openError();
}

// One malformed image, what it shows, and the exact error text it must raise.
struct CorruptCase {
    const char* what;
    std::string bytes;
    const char* error;
};

// Every length, count and offset is checked against the file and the block.
TEST_F(ResourceFileTest, CorruptLengthsAreFormatErrors) {
    const std::string okEntry = stringEntry("a", "b");
    // A count is refused when it promises more than the remaining bytes hold, even one more than
    // are present, and a cut is refused wherever it falls; only a stray type id after a good
    // section is reported as unknown rather than as a format error.
    const CorruptCase cases[] = {
        {"block count beyond the file", file(0x40000000, ""), "Invalid resource format"},
        {"block count one too many", file(2, block(1, "")), "Invalid resource format"},
        {"block size beyond the file", file(1, u32(1) + u32(0xFFFFFFFF)), "Invalid resource format"},
        {"block head cut short", file(1, u32(1) + u16(0)), "Invalid resource format"},
        {"section type cut short", file(1, block(1, u16(0))), "Invalid resource format"},
        {"section count cut short", file(1, block(1, u32(0) + u16(1))), "Invalid resource format"},
        {"section count beyond the block", file(1, block(1, section(0, 0xFFFFFFFF, okEntry))),
         "Invalid resource format"},
        {"section count one too many", file(1, block(1, section(0, 2, okEntry))), "Invalid resource format"},
        {"name longer than the block", file(1, block(1, section(0, 1, u16(0xFFFF) + std::string(2, 'x')))),
         "Invalid resource format"},
        {"text longer than the block", file(1, block(1, section(0, 1, str16("a") + u16(40) + "xx"))),
         "Invalid resource format"},
        {"colour table beyond the block",
         file(1, block(1, section(1, 1, str16("b") + infoHeader(1, 1, 24) + u32(0xFFFFFFF0) + u32(0)))),
         "Invalid resource format"},
        {"pixel bits beyond the block",
         file(1, block(1, section(1, 1, str16("b") + infoHeader(1, 1, 24) + u32(0) + u32(100) + "abcd"))),
         "Invalid resource format"},
        {"blob beyond the block",
         file(1, block(1, section(2, 1, str16("b") + u32(1) + u32(2) + u32(0x7FFFFFFF)))),
         "Invalid resource format"},
        {"icon beyond the block", file(1, block(1, section(3, 1, str16("i") + u32(13) + "123456789012"))),
         "Invalid resource format"},
        {"image list cut inside its header",
         file(1, block(1, section(4, 1, str16("l") + u32(16) + u32(16) + std::string(20, '\0')))),
         "Invalid resource format"},
        {"font cut inside its numbers",
         file(1, block(1, section(5, 1, str16("f") + str16("Arial") + u16(9) + u32(0)))),
         "Invalid resource format"},
        {"type id after a good section", file(1, block(1, section(0, 1, okEntry) + u32(0x12345678))),
         "Unknown resource type id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write(c.bytes);
        // One lambda opens the file and then reads every language, so an error from either step
        // lands in the same string; when open returns false the reads are skipped.
        std::string error = errorOf([&] {
            ResourceFile f;
            if (f.open(path)) {
                for (int32_t id : f.ids()) {
                    f.read(id);
                }
            }
        });
        EXPECT_EQ(error, c.error);
    }
}

// Cut a block with every kind of section at every length: a cut between two sections leaves a shorter
// valid block; every other cut fails with a format error and never reads past what is left.
TEST_F(ResourceFileTest, EveryTruncationFailsCleanly) {
    const std::string sections[] = {
        section(0, 2, stringEntry("name", "text") + stringEntry("other", "more text")),
        section(1, 1, str16("bmp") + bitmapRecord(2, 2, 24, "", std::string(16, 'p'))),
        section(2, 1, str16("blob") + u32(1) + u32(2) + u32(4) + "data"),
        section(3, 1, str16("icon") + u32(4) + "icon"),
        section(4, 1, str16("list") + u32(1) + u32(2) + bitmapRecord(2, 2, 24, "", std::string(16, 'q'))),
        section(5, 1, fontEntry("font", "Arial", 9, 1, 1, 0xFF)),
    };
    std::string payload;
    // boundaries holds 0 and the payload length after each section, the only cut lengths that
    // leave whole sections.
    std::vector<size_t> boundaries{0};
    for (const auto& s : sections) {
        payload += s;
        boundaries.push_back(payload.size());
    }
    for (size_t length = 0; length <= payload.size(); ++length) {
        SCOPED_TRACE(length);
        // A copy of exactly the cut bytes, so that a read past them is a read past the allocation.
        const std::vector<uint8_t> cut(payload.begin(), payload.begin() + std::ptrdiff_t(length));
        // parseBlock works on the buffer without a file, so a cut can end anywhere, zero bytes
        // included.
        const std::string error = errorOf([&] { ResourceFile::parseBlock(1, cut.data(), cut.size()); });
        const bool atBoundary = std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
        // Zero is in boundaries, so the empty cut must pass as an empty block.
        EXPECT_EQ(error, atBoundary ? "" : "Invalid resource format");
    }

    // Cuts of the file itself, through its head and directory.
    const std::string whole = file(2, block(0x409, payload) + block(0, payload));
    // Each cut of 0 to 39 bytes must fail at open with a format error.
    for (size_t length = 0; length < 40; ++length) {
        SCOPED_TRACE(length);
        const std::string path = write(whole.substr(0, length));
        EXPECT_EQ(errorOf([&] { ResourceFile().open(path); }), "Invalid resource format");
    }
    ResourceFile f;
    ASSERT_TRUE(f.open(write(whole)));
    // The whole image opens, and both blocks, built from one payload, parse; the colour 0xFF, with
    // the high byte clear, reads back as a colour.
    EXPECT_EQ(f.read(0)->fonts->at(u"font").color(), COLORREF(0xFF));
    EXPECT_EQ(f.read(0x409)->blobs->at(u"blob").data.size(), 4u);
}

} // namespace
