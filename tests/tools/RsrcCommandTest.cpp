// The rsrc subcommands of the tavui program, run as a user runs them.
#include "tests/fixtures/RepositoryBytes.h"
#include "tests/tools/ToolRun.h"
#include "harness/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using namespace std::string_literals;

using toolrun::Outcome;

class RsrcCommandTest : public ::testing::Test {
protected:
    // `tavui rsrc ARGS...`
    Outcome rsrc(const std::vector<std::string>& args) { return toolrun::tavui(m_dir, "rsrc", args); }

    harness::TempDir m_dir;
};

// A manifest written by hand, with a paletted BMP written byte by byte and the sample's PNG strip and icon.
TEST_F(RsrcCommandTest, PackAndDumpRoundTripAManifest) {
    using namespace repo;
    // Two rows of four one-byte indexes. Four bytes per row is already a multiple of four, so no
    // row padding is needed.
    const std::string bmpBits = "\x00\x01\x01\x00"s + "\x01\x00\x00\x01"s; // 4 x 2 at 8 bits
    // Two palette entries of four bytes each.
    const std::string palette = "\x00\x00\x00\x00"s + "\x00\xFF\x00\x00"s;
    const std::string info = infoHeader(4, 2, 8, 2);
    // The pixel data starts after the 14-byte file header, the info header and the palette.
    const uint32_t offset = uint32_t(14 + info.size() + palette.size());
    // Those 14 bytes are "BM", the total file size, a zero reserved field and the pixel offset.
    m_dir.write("art/dots.bmp", "BM"s + u32(uint32_t(offset + bmpBits.size())) + u32(0) + u32(offset) + info +
                                    palette + bmpBits);
    m_dir.write("data.bin", "\x01\x02\x03"s);
    const std::string samples = TAVUI_SOURCE_DIR "/samples/resources/";
    // The manifest lists 1031 before the neutral block. The Title string holds a character outside
    // the Basic Multilingual Plane, to show that four-byte UTF-8 survives packing. Images and the
    // icon come from the bundled sample.
    m_dir.write("m.json", R"j({
      "languages": {
        "1031": { "strings": { "Title": "Grüße 𝄞", "Copies": "#Kopien" },
                  "fonts": { "Link": "Arial,9,U+B,Color(0,0,160)" } },
        "0": {
          "strings": { "Title": "Title", "Only": "neutral" },
          "bitmaps": { "dots": "art/dots.bmp" },
          "imageLists": { "orient": { "file": ")j" +
                              samples + R"j(orient.png", "width": 16, "height": 16 } },
          "icons": { "printer": ")j" +
                              samples + R"j(printer.ico" },
          "fonts": { "Dialog": "Tahoma,8", "Accent": ",,B" },
          "blobs": { "file": { "first": 1, "second": 4294967295, "file": "data.bin" },
                     "inline": { "first": 0, "second": 7, "hex": "DE AD be ef" } }
        }
      }
    })j");
    Outcome pack = rsrc({"pack", m_dir.file("m.json"), "-o", m_dir.file("out.rsrc")});
    ASSERT_EQ(pack.status, 0) << pack.err;

    Outcome dump = rsrc({"dump", m_dir.file("out.rsrc"), "--json"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    // The dump lists languages by ascending id, so 0 comes before 1031 whatever the manifest's
    // order. orient's strip is 64 wide, four images of 16. Link's Color(0,0,160) packs as 160 ×
    // 65536 = 10485760. Only array order matters in this comparison, not key order.
    const json expected = json::parse(R"j({"languages": [
      {"id": 0,
       "strings": {"Only": "neutral", "Title": "Title"},
       "bitmaps": {"dots": {"width": 4, "height": 2, "bitCount": 8}},
       "imageLists": {"orient": {"width": 16, "height": 16, "count": 4,
                                 "strip": {"width": 64, "height": 16, "bitCount": 24}}},
       "icons": {"printer": {"length": 1128, "width": 16, "height": 16, "bitCount": 32}},
       "fonts": {"Accent": {"face": "", "size": 0, "style": 0, "mask": 0, "color": null},
                 "Dialog": {"face": "Tahoma", "size": 8, "style": 0, "mask": 15, "color": null}},
       "blobs": {"file": {"first": 1, "second": 4294967295, "length": 3},
                 "inline": {"first": 0, "second": 7, "length": 4}}},
      {"id": 1031,
       "strings": {"Copies": "#Kopien", "Title": "Grüße 𝄞"},
       "bitmaps": {}, "imageLists": {}, "icons": {},
       "fonts": {"Link": {"face": "Arial", "size": 9, "style": 9, "mask": 15, "color": 10485760}},
       "blobs": {}}
    ]})j");
    EXPECT_EQ(json::parse(dump.out), expected);

    Outcome text = rsrc({"dump", m_dir.file("out.rsrc")});
    EXPECT_EQ(text.status, 0);
    // 1031 is printed with its hexadecimal form, since 0x0407 = 1031.
    EXPECT_NE(text.out.find("language 1031 (0x0407)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("orient: 4 images of 16x16"), std::string::npos) << text.out;
}

TEST_F(RsrcCommandTest, GetResolvesThroughTheChainAsTheEngineDoes) {
    m_dir.write("m.json", R"j({"languages": {
      "0": {"strings": {"Title": "neutral", "Only": "neutral only"}},
      "1033": {"strings": {"Title": "English"}},
      "2055": {"strings": {"Title": "Swiss German"}},
      "3079": {"strings": {"Title": "Austrian German"}}
    }})j");
    ASSERT_EQ(rsrc({"pack", m_dir.file("m.json"), "-o", m_dir.file("r.rsrc")}).status, 0);
    const std::string repository = m_dir.file("r.rsrc");
    // 0x0409 is 1033 in hex. 1031 has no block, so it takes the German block with the lowest id
    // (2055 is below 3079). A list tries each id in turn, so 1036 is passed over for 3079. 1036
    // alone ends at neutral. A key missing from a block comes from neutral, and an unknown key
    // comes back as typed. Text without a leading "!" is not looked up, and only its first "#"
    // becomes "&". Options may also follow the key.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--lang", "1033", "!Title"}, "English\n"},
        {{"--lang", "0x0409", "!Title"}, "English\n"},
        {{"--lang", "3081", "!Title"}, "English\n"},      // en-AU falls back to en-US
        {{"--lang", "1031", "!Title"}, "Swiss German\n"}, // lowest German block
        {{"--lang", "1036,3079", "!Title"}, "Austrian German\n"},
        {{"--lang", "1036", "!Title"}, "neutral\n"},
        {{"--lang", "1033", "!Only"}, "neutral only\n"},
        {{"--lang", "1033", "!Nobody"}, "!Nobody\n"},
        {{"--lang", "1033", "Plain #text #here"}, "Plain &text #here\n"},
        {{"!Title", "--lang", "1033"}, "English\n"},
    };
    for (const auto& [args, output] : cases) {
        std::vector<std::string> full{"get", repository};
        full.insert(full.end(), args.begin(), args.end());
        Outcome get = rsrc(full);
        EXPECT_EQ(get.status, 0) << get.err;
        // args[1] is the language value in all but the last case, so it names the failing case.
        EXPECT_EQ(get.out, output) << args[1];
    }
}

TEST_F(RsrcCommandTest, DamagedRepositoriesGiveTheEngineErrorText) {
    using namespace repo;
    // A well-formed repository with one block and one string, which the damaged cases below build
    // on.
    const std::string good = file(1, block(0x0409, section(0, 1, stringEntry("a", "b"))));
    // The damaged files are: wrong leading bytes, the good file cut by one byte, a first argument
    // of 0x7FFFFFFF with nothing behind it, a section of type 6, and a section whose second
    // argument is 0x10000000. All but the type case give the generic format text.
    const std::pair<std::string, std::string> cases[] = {
        {"TVKuRSRX" + u32(0), "Invalid resource format"},
        {good.substr(0, good.size() - 1), "Invalid resource format"},
        {file(0x7FFFFFFF, ""), "Invalid resource format"},
        {file(1, block(0x0409, section(6, 0, ""))), "Unknown resource type id"},
        {file(1, block(0x0409, section(0, 0x10000000, stringEntry("a", "b")))), "Invalid resource format"},
    };
    for (const auto& [bytes, error] : cases) {
        const std::string path = m_dir.write("bad.rsrc", bytes);
        // dump and get must fail on each damaged file with the same text and no standard output.
        for (const auto& args : {std::vector<std::string>{"dump", path, "--json"},
                                 std::vector<std::string>{"get", path, "--lang", "1033", "!a"}}) {
            Outcome run = rsrc(args);
            EXPECT_NE(run.status, 0) << args[0];
            EXPECT_NE(run.err.find(error), std::string::npos) << args[0] << ": " << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
    // A missing repository fails too, but only the status is checked.
    Outcome missing = rsrc({"dump", m_dir.file("none.rsrc")});
    EXPECT_NE(missing.status, 0);
}

TEST_F(RsrcCommandTest, PackExplainsBadManifests) {
    // Each bad manifest must fail and name its fault. The faults are: a bare face as font, a
    // missing bitmap or image file, an unknown table, a non-numeric language, a blob with no
    // source, a negative first, a font size out of range, the wrong top-level key, and cut-off
    // JSON.
    const std::pair<std::string, std::string> cases[] = {
        {R"j({"languages": {"0": {"fonts": {"F": "Arial"}}}})j", "not a font specification"},
        {R"j({"languages": {"0": {"bitmaps": {"B": "missing.bmp"}}}})j", "missing.bmp"},
        {R"j({"languages": {"0": {"sounds": {}}}})j", "unknown table"},
        {R"j({"languages": {"en": {}}})j", "not a language id"},
        {R"j({"languages": {"0": {"imageLists": {"L": {"file": "x.png", "width": 0, "height": 16}}}}})j",
         "x.png"},
        {R"j({"languages": {"0": {"blobs": {"B": {"first": 1, "second": 2}}}}})j",
         "either \"file\" or \"hex\""},
        {R"j({"languages": {"0": {"blobs": {"B": {"first": -1, "second": 2, "hex": ""}}}}})j", "first"},
        {R"j({"languages": {"0": {"fonts": {"F": "Arial,40000"}}}})j", "font size"},
        {R"j({"langs": {}})j", "\"languages\""},
        {R"j({"languages": )j", "parse error"},
    };
    for (const auto& [manifest, message] : cases) {
        m_dir.write("m.json", manifest);
        Outcome pack = rsrc({"pack", m_dir.file("m.json"), "-o", m_dir.file("o.rsrc")});
        EXPECT_NE(pack.status, 0) << manifest;
        EXPECT_NE(pack.err.find(message), std::string::npos) << manifest << ": " << pack.err;
    }
    // An icon file that is not an icon must fail, though no message is checked.
    m_dir.write("not.ico", "not an icon");
    m_dir.write("m.json", R"j({"languages": {"0": {"icons": {"I": "not.ico"}}}})j");
    EXPECT_NE(rsrc({"pack", m_dir.file("m.json"), "-o", m_dir.file("o.rsrc")}).status, 0);
    // Packing without -o fails as well.
    EXPECT_NE(rsrc({"pack", m_dir.file("m.json")}).status, 0);
}

// The bundled sample: neutral, English and German blocks with every kind of entry but blobs' files.
TEST_F(RsrcCommandTest, TheSampleRepositoryPacksAndResolves) {
    const std::string repository = m_dir.file("sample.rsrc");
    Outcome pack =
        rsrc({"pack", TAVUI_SOURCE_DIR "/samples/resources/manifest.json", "-o", repository});
    ASSERT_EQ(pack.status, 0) << pack.err;
    Outcome dump = rsrc({"dump", repository, "--json"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const json sample = json::parse(dump.out);
    // Three language blocks, with neutral first since ids ascend.
    ASSERT_EQ(sample["languages"].size(), 3u);
    const json& neutral = sample["languages"][0];
    EXPECT_EQ(neutral["id"], 0);
    EXPECT_EQ(neutral["bitmaps"]["logo"], json::parse(R"j({"width": 32, "height": 32, "bitCount": 24})j"));
    EXPECT_EQ(neutral["imageLists"]["orient"]["count"], 4);
    EXPECT_EQ(neutral["icons"]["printer"]["length"], 1128);
    // 0xFF0000 is the packed value of Link's color.
    EXPECT_EQ(neutral["fonts"]["Link"]["color"], 0xFF0000);

    const std::pair<std::string, std::string> labels[] = {
        {"2055", "Druckeinstellungen\n"}, // Swiss German falls back to German
        {"1033", "Printing Preferences\n"},
        {"1036", "Document Properties\n"},
    };
    for (const auto& [language, title] : labels) {
        EXPECT_EQ(rsrc({"get", repository, "--lang", language, "!DocTitle"}).out, title);
    }
    // Keys beginning with $ resolve through the same chain: German gives "Strg" for $CTRL and
    // "Alt" for $ALT.
    EXPECT_EQ(rsrc({"get", repository, "--lang", "1031", "!$CTRL"}).out, "Strg\n");
    EXPECT_EQ(rsrc({"get", repository, "--lang", "1031", "!$ALT"}).out, "Alt\n");
}

} // namespace
