// tavui rsrc render: one repository image drawn as the view draws it, written as a PNG file.
#include "tests/fixtures/RepositoryBytes.h"
#include "tests/tools/ToolRun.h"
#include "harness/TempDir.h"

#include <windows.h>
#include <winuser.h>
#include <wingdi.h>

#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using toolrun::Outcome;

// A PNG file as rows of characters: each pixel is the character the legend gives its colour, or '?'.
std::string pngPicture(const std::string& path, const std::map<COLORREF, char>& legend) {
    // The simplified libpng reader needs the whole png_image zeroed and its version set before
    // png_image_begin_read_from_file; otherwise the call can reject it.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // On failure the helper returns a short message instead of a picture, so the EXPECT_EQ that
    // compares pictures fails and shows why.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return "unreadable PNG";
    }
    // The format is set before the buffer size is computed, so PNG_IMAGE_SIZE and the indexing
    // below both count three bytes per pixel, in red, green, blue order.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks libpng for tightly packed rows, which the offset arithmetic below
    // assumes.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return "undecodable PNG";
    }
    std::string out;
    for (png_uint_32 y = 0; y < image.height; ++y) {
        for (png_uint_32 x = 0; x < image.width; ++x) {
            // Offset of pixel (x, y) is (y * width + x) * 3; for a 3-wide image, pixel (1, 1)
            // starts at byte (1 * 3 + 1) * 3 = 12.
            const png_byte* p = pixels.data() + (size_t(y) * image.width + x) * 3;
            // RGB packs the three bytes the same way GetSysColor reports colours, so decoded
            // pixels and legend keys compare directly; any colour not in the legend becomes '?'.
            auto it = legend.find(RGB(p[0], p[1], p[2]));
            out += it == legend.end() ? '?' : it->second;
        }
        // Each row ends in '\n', so a 3 x 2 image reads like "-#-\nhhh\n".
        out += '\n';
    }
    return out;
}

// Each test gets a fresh temporary directory holding one repository with two images. render runs
// the tool on it, and picture decodes the PNG it wrote using the current system colours.
class RsrcRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace repo;
        // Palette: 0 green, 1 black, 2 white, 3 red.
        const std::string palette = "\x00\xFF\x00\x00"s + "\x00\x00\x00\x00"s + "\xFF\xFF\xFF\x00"s + "\x00\x00\xFF\x00"s;
        // A record is the info header, then the palette and then the pixel bits, each of the last
        // two preceded by its length as a u32.
        auto record = [&](int32_t width, const std::string& bits) {
            return infoHeader(width, 2, 8, 4) + u32(uint32_t(palette.size())) + palette + u32(uint32_t(bits.size())) +
                   bits;
        };
        // "g#g" over "..." (rows stored bottom-up, padded to 4 bytes).
        const std::string dot = record(3, "\x02\x02\x02\x00"s + "\x00\x01\x00\x00"s);
        // Two 3 x 2 images: red, and "g#g" over "#g#".
        const std::string strip = record(6, "\x03\x03\x03\x01\x00\x01\x00\x00"s + "\x03\x03\x03\x00\x01\x00\x00\x00"s);
        // The tests reach these sections as "1,dot" and "4,strip,<index>". The strip record is 6
        // wide and is preceded by 3 and 2, matching the two 3 x 2 images that the entry tests
        // draw.
        const std::string payload = section(1, 1, str16("dot") + dot) +
                                    section(4, 1, str16("strip") + u32(3) + u32(2) + strip);
        // Every render in the test reads this one file through the path kept here.
        m_repository = m_dir.write("images.rsrc", file(1, block(0, payload)));
    }

    // The arguments are taken by value, so inserting the "render" subcommand does not touch the
    // caller's list. The captured out and err files in m_dir are overwritten on each run.
    Outcome render(std::vector<std::string> args) {
        args.insert(args.begin(), "render");
        return toolrun::tavui(m_dir, "rsrc", args);
    }

    std::string picture(const std::string& name) {
        // The legend uses the face, shadow and highlight colours at run time, because the tool
        // draws with them. If two of them are equal, the map keeps only the first entry, and that
        // character wins.
        const std::map<COLORREF, char> legend{{GetSysColor(COLOR_3DFACE), '-'},
                                              {GetSysColor(COLOR_3DSHADOW), 's'},
                                              {GetSysColor(COLOR_3DHILIGHT), 'h'},
                                              {RGB(0, 0, 0), '#'},
                                              {RGB(255, 0, 0), 'r'}};
        return pngPicture(m_dir.file(name), legend);
    }

    // The directory holds the repository, every PNG the tests write, and the captured output of
    // each run.
    harness::TempDir m_dir;
    std::string m_repository;
};

TEST_F(RsrcRenderTest, DrawsBitmapsAndListEntriesOnTheFaceColour) {
    // White shows as 'h' (the highlight colour is white); green shows the face colour.
    Outcome normal = render({m_repository, "--lang", "1033", "1,dot", "-o", m_dir.file("dot.png")});
    // ASSERT stops the test before decoding a PNG that was never written, and it prints the tool's
    // error text.
    ASSERT_EQ(normal.status, 0) << normal.err;
    // The green pixels show as '-', the black one stays '#', and the white row shows as 'h'.
    EXPECT_EQ(picture("dot.png"), "-#-\nhhh\n");

    Outcome disabled = render({m_repository, "--lang", "1033", "1,dot", "-o", m_dir.file("off.png"), "--disabled"});
    ASSERT_EQ(disabled.status, 0) << disabled.err;
    EXPECT_EQ(picture("off.png"), "-s-\n--h\n") << "the dark pixel embossed; bright ones leave the face";

    // Language 0 still resolves the strip. Index 1 picks the second of its two 3 x 2 images.
    Outcome entry = render({m_repository, "--lang", "0", "4,strip,1", "-o", m_dir.file("entry.png")});
    ASSERT_EQ(entry.status, 0) << entry.err;
    EXPECT_EQ(picture("entry.png"), "-#-\n#-#\n");

    // An overlay set by the image text and asked for by number.
    Outcome overlay =
        render({m_repository, "--lang", "0", "4,strip,1,0", "--overlay", "1", "-o", m_dir.file("overlay.png")});
    ASSERT_EQ(overlay.status, 0) << overlay.err;
    // Every pixel comes out red, the colour of the strip's first image.
    EXPECT_EQ(picture("overlay.png"), "rrr\nrrr\n");
}

TEST_F(RsrcRenderTest, RefusesWhatItCannotDraw) {
    const std::string out = m_dir.file("x.png");
    // Each case pairs arguments with text the error output must contain. That text also labels the
    // failure.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{m_repository, "--lang", "0", "1,missing", "-o", out}, "does not resolve"},
        {{m_repository, "--lang", "0", "2,dot", "-o", out}, "does not resolve"},
        {{m_repository, "--lang", "0", "1,dot,x", "-o", out}, "does not resolve"},
        {{m_repository, "--lang", "0", "1,dot"}, "usage: tavui"},
        {{m_repository, "1,dot", "-o", out}, "usage: tavui"},
        {{m_repository, "--lang", "0", "1,dot", "-o", out, "--overlay", "9"}, "--overlay"},
        {{m_repository, "--lang", "x", "1,dot", "-o", out}, "--lang"},
        {{m_dir.file("none.rsrc"), "--lang", "0", "1,dot", "-o", out}, "cannot open"},
        {{m_repository, "--lang", "0", "1,dot", "-o", "/nonexistent-directory/x.png"}, "cannot write"},
    };
    // All cases share one output path. Each must exit non-zero and name its problem on standard
    // error.
    for (const auto& c : cases) {
        Outcome o = render(c.args);
        EXPECT_NE(o.status, 0) << c.message;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
    // An index past the end of the list draws nothing, and says so.
    Outcome past = render({m_repository, "--lang", "0", "4,strip,5", "-o", out});
    // An index past the list's end is not a failure. The run exits 0, warns, and still writes an
    // image the size of the entries that is covered by the face colour.
    EXPECT_EQ(past.status, 0) << past.err;
    EXPECT_NE(past.err.find("none at index 5"), std::string::npos) << past.err;
    EXPECT_EQ(picture("x.png"), "---\n---\n");
}

} // namespace
