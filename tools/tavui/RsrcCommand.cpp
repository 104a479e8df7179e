// tavui rsrc: makes and inspects resource repositories.
//
//   rsrc pack MANIFEST -o FILE     builds a repository from a JSON manifest
//   rsrc dump FILE [--json]        lists the directory and every block's tables
//   rsrc get FILE --lang ID[,ID...] TEXT
//                                  resolves a label through a chain of those languages, then 0
//   rsrc render FILE --lang ID[,ID...] IMAGE-SPEC -o OUT.png [--disabled] [--overlay N]
//                                  draws one image as the view does, on the face colour of controls
#include "tools/tavui/Command.h"

#include "resources/ImageCache.h"
#include "resources/ResourceChain.h"
#include "resources/TavBitmap.h"
#include "resources/TavImageList.h"
#include "resources/ResourceFile.h"
#include "resources/ResourceWriter.h"
#include "tavui/host.h"

#include <windows.h>
#include <winuser.h>
#include <wingdi.h>

#include <commctrl.h>

#include <tvp/testing/gdi.h>
#include <tvp/text.h>

#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

using namespace tavui;

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

// The usage text serves both the registration and every usage error, where it is prefixed with
// "usage: tavui ".
constexpr const char* kUsage =
    "rsrc pack MANIFEST -o FILE | rsrc dump FILE [--json] | rsrc get FILE --lang ID[,ID...] TEXT | "
    "rsrc render FILE --lang ID[,ID...] IMAGE-SPEC -o OUT.png [--disabled] [--overlay N] "
    "(draws the image at its own size on the COLOR_3DFACE background, as a control shows it)";

// Decoded images larger than this many pixels are refused; driver UI images are small, and the limit
// keeps a damaged file from asking for gigabytes.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 26;
// Passed as the format version argument that CreateIconFromResourceEx takes.
constexpr DWORD kIconFormatVersion = 0x00030000;

// Errors in this file are raised through this exception, with their text ready to print.
[[noreturn]] void fail(const std::string& message) {
    throw std::runtime_error(message);
}

// A file that a manifest names (image, icon, blob): it goes into the repository whole, so it is held to
// the repository's limit.
std::string readFile(const fs::path& path) {
    return tavcli::readInputFile(path.string(), ResourceFile::kMaxFileBytes);
}

// Opens a repository as the engine does, but a file that is missing, refused or damaged is an error
// that names the file and the cause.
void openRepository(ResourceFile& file, const std::string& path) {
    // A false return from open means the file was refused without an exception. Both paths end in
    // fail, naming the cause from openError, or the path when an exception came and openError is
    // empty.
    try {
        if (file.open(path)) {
            return;
        }
    } catch (const TavTextException& e) {
        fail(std::string(e.text()) + ": " + (file.openError().empty() ? path : file.openError()));
    }
    fail("cannot open " + file.openError());
}

// The block of a language of an open repository; the file must still be there.
const ResourceSet* readBlock(ResourceFile& file, int32_t id) {
    // Same pattern as openRepository, for one language block; here the fallback text is the file's
    // own path.
    try {
        if (const ResourceSet* set = file.read(id)) {
            return set;
        }
    } catch (const TavTextException& e) {
        fail(std::string(e.text()) + ": " + (file.openError().empty() ? file.path() : file.openError()));
    }
    fail("cannot open " + file.openError());
}

// Little-endian read with no bounds check, so callers must ensure at + 4 <= b.size(). Bytes 01 02
// 00 00 give 0x0201, which is 513.
uint32_t u32At(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Little-endian read; callers must ensure at + 2 <= b.size().
uint16_t u16At(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Reads the 40 bytes of a BITMAPINFOHEADER field by field from a little-endian buffer rather than
// casting a pointer. The caller guarantees that 40 bytes follow at.
BITMAPINFOHEADER infoHeaderAt(const std::string& b, size_t at) {
    BITMAPINFOHEADER h;
    h.biSize = u32At(b, at);
    h.biWidth = int32_t(u32At(b, at + 4));
    h.biHeight = int32_t(u32At(b, at + 8));
    h.biPlanes = u16At(b, at + 12);
    h.biBitCount = u16At(b, at + 14);
    h.biCompression = u32At(b, at + 16);
    h.biSizeImage = u32At(b, at + 20);
    h.biXPelsPerMeter = int32_t(u32At(b, at + 24));
    h.biYPelsPerMeter = int32_t(u32At(b, at + 28));
    h.biClrUsed = u32At(b, at + 32);
    h.biClrImportant = u32At(b, at + 36);
    return h;
}

// Tests the 8-byte PNG signature, so the file contents, not its extension, pick the decoder.
bool isPng(const std::string& bytes) {
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

// A PNG decoded to 8-bit blue-green-red(-alpha) pixels, top row first.
struct DecodedPng {
    uint32_t width{0};
    uint32_t height{0};
    bool alpha{false};
    std::vector<uint8_t> pixels; // width * height * (alpha ? 4 : 3)
};

// Uses libpng's simplified API in two steps. begin_read fills width, height and format from the
// header. finish_read then decodes into a buffer sized for the format requested here.
DecodedPng decodePng(const std::string& bytes, const std::string& where) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        fail(where + ": not a readable PNG file (" + image.message + ")");
    }
    DecodedPng png;
    png.width = image.width;
    png.height = image.height;
    png.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Checked before the pixel buffer is allocated, so a header claiming 100000 x 100000 pixels is
    // refused without reserving memory. 1 << 26 is 67,108,864 pixels.
    if (uint64_t(png.width) * png.height > kMaxImagePixels || png.width == 0 || png.height == 0) {
        png_image_free(&image);
        fail(where + ": PNG image too large or empty");
    }
    // BGR and BGRA match the byte order of a DIB, so rows can be copied as they come. The source's
    // alpha flag decides whether four channels are kept.
    image.format = png.alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    // With finish_read's stride argument 0, rows are packed tightly at width * channels bytes,
    // which is the row length both callers index by.
    png.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.pixels.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        fail(where + ": cannot decode PNG (" + message + ")");
    }
    return png;
}

// A PNG as an uncompressed bottom-up DIB: 24-bit without alpha, 32-bit with it.
BitmapData bitmapFromPng(const std::string& bytes, const std::string& where) {
    const DecodedPng png = decodePng(bytes, where);
    const uint32_t channels = png.alpha ? 4 : 3;
    // DIB rows are padded to a multiple of 4 bytes. Width 5 at 3 channels is 15 bytes, padded to
    // 16; at 4 channels it is 20 with no padding.
    const uint64_t stride = (uint64_t(png.width) * channels + 3) / 4 * 4;
    BitmapData bitmap;
    bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap.header.biWidth = LONG(png.width);
    bitmap.header.biHeight = LONG(png.height);
    bitmap.header.biPlanes = 1;
    bitmap.header.biBitCount = WORD(channels * 8);
    bitmap.header.biCompression = BI_RGB;
    bitmap.header.biSizeImage = DWORD(stride * png.height);
    // Filling with zero gives the padding bytes a fixed value.
    bitmap.bits.assign(stride * png.height, 0);
    for (uint32_t y = 0; y < png.height; ++y) {
        const uint8_t* source = png.pixels.data() + size_t(y) * png.width * channels;
        // A positive biHeight makes the DIB bottom-up, so PNG row 0 lands in the last stored row.
        uint8_t* target = bitmap.bits.data() + size_t(png.height - 1 - y) * stride;
        std::memcpy(target, source, size_t(png.width) * channels);
    }
    return bitmap;
}

// A .bmp file as a repository bitmap record: the header is cut to the 40-byte form, and the colour table
// (or the channel masks of a bit-field image) and the pixel bits are copied as they are.
BitmapData bitmapFromBmp(const std::string& bytes, const std::string& where) {
    constexpr size_t kFileHead = sizeof(BITMAPFILEHEADER);
    // The checks are ordered so each later read stays inside the buffer: the file header and the
    // 40-byte info header must fit before any field is read.
    if (bytes.size() < kFileHead + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M') {
        fail(where + ": not a BMP or PNG file");
    }
    const uint32_t pixelOffset = u32At(bytes, 10);
    BITMAPINFOHEADER h = infoHeaderAt(bytes, kFileHead);
    // The header must be at least the 40-byte form and must end at or before the pixel offset, and
    // that offset must lie inside the file. This also keeps the colour-table range below from
    // running backwards.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || kFileHead + uint64_t(h.biSize) > pixelOffset ||
        pixelOffset > bytes.size()) {
        fail(where + ": unsupported or damaged BMP header");
    }
    BitmapData bitmap;
    if (h.biCompression == BI_BITFIELDS && h.biSize >= 52) {
        // Longer headers hold the channel masks themselves; the 40-byte form keeps them in front of the
        // colour table.
        const char* masks = bytes.data() + kFileHead + 40;
        // The masks are the three DWORDs at offsets 40 to 51 of the longer header, and the test
        // against 52 keeps them in range.
        bitmap.colorTable.assign(masks, masks + 12);
    }
    const char* tableStart = bytes.data() + kFileHead + h.biSize;
    // Whatever lies between the end of the header and the pixel offset is taken as the colour
    // table, whatever its length.
    bitmap.colorTable.insert(bitmap.colorTable.end(), tableStart, bytes.data() + pixelOffset);
    h.biSize = sizeof(BITMAPINFOHEADER);
    bitmap.header = h;
    uint64_t pixelBytes = 0;
    // Uncompressed and bit-field images get their byte count from the header through
    // describedBitsSize. RLE data has no length derivable from its dimensions, so biSizeImage is
    // used for it. Any other compression is refused.
    if (auto described = bitmap.describedBitsSize()) {
        pixelBytes = *described;
    } else if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
        pixelBytes = h.biSizeImage;
    } else {
        fail(where + ": unsupported BMP format");
    }
    // pixelOffset <= bytes.size() was checked above, so this subtraction cannot wrap.
    if (pixelBytes > bytes.size() - pixelOffset) {
        fail(where + ": BMP pixel data shorter than its header says");
    }
    bitmap.bits.assign(bytes.data() + pixelOffset, bytes.data() + pixelOffset + pixelBytes);
    return bitmap;
}

BitmapData loadBitmap(const fs::path& path) {
    const std::string bytes = readFile(path);
    return isPng(bytes) ? bitmapFromPng(bytes, path.string()) : bitmapFromBmp(bytes, path.string());
}

// A PNG icon image in the layout of an icon resource: a 32-bit colour image and an AND mask that is set
// where the image is fully transparent.
std::vector<uint8_t> iconRecordFromPng(const std::string& bytes, const std::string& where) {
    const DecodedPng png = decodePng(bytes, where);
    const uint32_t channels = png.alpha ? 4 : 3;
    // The AND mask holds one bit per pixel, with rows padded to 4 bytes: width 20 needs (20 + 31)
    // / 32 * 4 = 4 bytes per row.
    const uint64_t maskStride = (uint64_t(png.width) + 31) / 32 * 4;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = LONG(png.width);
    // An icon record's header counts colour rows and mask rows together, so the height is doubled;
    // loadIcon halves it back.
    h.biHeight = LONG(png.height * 2);
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    // Each row is 4 bytes per colour pixel plus one mask row. A 16 x 16 image gives (64 + 4) * 16
    // = 1088 bytes.
    h.biSizeImage = DWORD((uint64_t(png.width) * 4 + maskStride) * png.height);
    const std::string header = ResourceWriter::infoHeaderBytes(h);
    std::vector<uint8_t> record(header.begin(), header.end());
    std::vector<uint8_t> mask;
    for (uint32_t row = 0; row < png.height; ++row) {
        // Source rows are read from last to first so the record is bottom-up, as its positive
        // height says.
        const uint8_t* source = png.pixels.data() + size_t(png.height - 1 - row) * png.width * channels;
        std::vector<uint8_t> maskRow(maskStride, 0);
        for (uint32_t x = 0; x < png.width; ++x) {
            const uint8_t* p = source + size_t(x) * channels;
            // An image without alpha is treated as fully opaque, so its mask stays all clear.
            const uint8_t alpha = png.alpha ? p[3] : 0xFF;
            record.insert(record.end(), {p[0], p[1], p[2], alpha});
            if (alpha == 0) {
                // Bits run from the most significant bit of each byte: x = 9 sets 0x40 in byte 1.
                maskRow[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
        mask.insert(mask.end(), maskRow.begin(), maskRow.end());
    }
    // The whole colour image comes first and the whole mask after it.
    record.insert(record.end(), mask.begin(), mask.end());
    return record;
}

// The first image of a .ico file, as the repository stores icons.
IconData loadIcon(const fs::path& path) {
    const std::string bytes = readFile(path);
    const std::string where = path.string();
    // ICONDIR checks: the reserved word must be 0, the type 1 for icons, and the image count at
    // least 1.
    if (bytes.size() < 6 || u16At(bytes, 0) != 0 || u16At(bytes, 2) != 1 || u16At(bytes, 4) == 0) {
        fail(where + ": not an ICO file");
    }
    // The first 16-byte directory entry follows the 6-byte header; only that first image is used.
    if (bytes.size() < 6 + 16) {
        fail(where + ": ICO directory cut short");
    }
    // Within an entry, the image length sits at byte 8 and its file offset at byte 12.
    const uint32_t length = u32At(bytes, 6 + 8);
    const uint32_t offset = u32At(bytes, 6 + 12);
    // Ordered so neither test can overflow: offset is checked against the size first, then length
    // against what remains after it.
    if (offset > bytes.size() || length > bytes.size() - offset) {
        fail(where + ": ICO image lies outside the file");
    }
    const std::string image = bytes.substr(offset, length);
    IconData icon;
    if (isPng(image)) {
        icon.data = iconRecordFromPng(image, where);
    } else {
        // A non-PNG image is stored exactly as it appears in the file; the creation test below
        // decides whether it is usable.
        icon.data.assign(image.begin(), image.end());
    }
    // The engine makes icons from the record's own header, so check now that it will.
    if (icon.data.size() < 12) {
        fail(where + ": icon image too short");
    }
    // Width and height come from the info header at the start of the record. The stored height
    // covers colour and mask, so it is halved: 32 becomes 16.
    const int width = int32_t(u32At(std::string(icon.data.begin(), icon.data.begin() + 12), 4));
    const int height = int32_t(u32At(std::string(icon.data.begin(), icon.data.begin() + 12), 8)) / 2;
    // The icon is made only as a test and destroyed at once, so a record the system refuses is
    // rejected at pack time.
    HICON made = CreateIconFromResourceEx(icon.data.data(), DWORD(icon.data.size()), TRUE, kIconFormatVersion,
                                          width, height, LR_DEFAULTCOLOR);
    if (!made) {
        fail(where +
             ": the icon image is not one the engine can use (it needs an uncompressed BITMAPINFOHEADER "
             "image with its mask)");
    }
    DestroyIcon(made);
    return icon;
}

// Spaces, tabs, newlines, ':' and '-' are skipped anywhere, even between the two digits of one
// byte, so "0a:FF" and "0 a f f" both give 0x0A 0xFF. The first digit of each pair is the high
// nibble.
std::vector<uint8_t> parseHex(const std::string& text, const std::string& where) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == ':' || c == '-') {
            continue;
        } else {
            fail(where + ": \"hex\" holds a character that is not a hexadecimal digit");
        }
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(uint8_t(high << 4 | v));
            high = -1;
        }
    }
    // A leftover digit means an odd count, as in "abc".
    if (high >= 0) {
        fail(where + ": \"hex\" has an odd number of digits");
    }
    return bytes;
}

// Base 0 accepts decimal, 0x hex and leading-zero octal: "0x409" and "1033" both give 1033, and
// "010" gives 8.
int32_t parseLanguageId(const std::string& text, const std::string& where) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 0);
    // The empty test is needed because strtoll leaves end on the terminator for "". The range runs
    // from the int32 minimum to the uint32 maximum, so signed and unsigned spellings both work:
    // "4294967295" and "-1" give the same id, -1.
    if (text.empty() || *end != 0 || errno != 0 || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<uint32_t>::max()) {
        fail(where + ": \"" + text + "\" is not a language id");
    }
    return int32_t(uint32_t(value));
}

// Accepts only integer JSON numbers from 0 to 4294967295, so 1.5 and "5" fail.
uint32_t jsonU32(const ordered_json& value, const std::string& where) {
    if (!value.is_number_integer() || value.get<int64_t>() < 0 ||
        value.get<int64_t>() > int64_t(std::numeric_limits<uint32_t>::max())) {
        fail(where + " must be a whole number from 0 to 4294967295");
    }
    return uint32_t(value.get<int64_t>());
}

// A missing key ends the pack, and the message names the key and where it was expected.
const ordered_json& member(const ordered_json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) {
        fail(where + ": missing \"" + key + "\"");
    }
    return *it;
}

std::string jsonText(const ordered_json& value, const std::string& where) {
    if (!value.is_string()) {
        fail(where + " must be a text");
    }
    return value.get<std::string>();
}

// where names the position for messages, for example m.json: languages["1033"]. Relative file
// names resolve against base, the manifest's directory, not the current directory.
void packLanguage(ResourceWriter& writer, int32_t id, const ordered_json& language, const fs::path& base,
                  const std::string& where) {
    if (!language.is_object()) {
        fail(where + " must be an object");
    }
    auto path = [&](const std::string& file) {
        return fs::path(file).is_absolute() ? fs::path(file) : base / file;
    };
    // ordered_json keeps the manifest's key order, so tables and entries reach the writer in the
    // order written. Each table name is checked before its contents are read.
    for (const auto& [kind, table] : language.items()) {
        const std::string tableWhere = where + "." + kind;
        static const char* const kTables[] = {"strings", "bitmaps", "imageLists", "icons", "fonts", "blobs"};
        if (std::find(std::begin(kTables), std::end(kTables), kind) == std::end(kTables)) {
            fail(tableWhere + ": unknown table (strings, bitmaps, imageLists, icons, fonts, blobs)");
        }
        if (!table.is_object()) {
            fail(tableWhere + " must be an object");
        }
        for (const auto& [nameUtf8, value] : table.items()) {
            // Entry names arrive as UTF-8 keys and are passed to the writer as UTF-16.
            const std::u16string name = tvp::fromUtf8(nameUtf8);
            const std::string entryWhere = tableWhere + "[\"" + nameUtf8 + "\"]";
            if (kind == "strings") {
                writer.addString(id, name, tvp::fromUtf8(jsonText(value, entryWhere)));
            } else if (kind == "bitmaps") {
                // Bitmaps and image-list strips both go through loadBitmap, so either accepts PNG
                // or BMP.
                writer.addBitmap(id, name, loadBitmap(path(jsonText(value, entryWhere))));
            } else if (kind == "imageLists") {
                if (!value.is_object()) {
                    fail(entryWhere + " must be an object with \"file\", \"width\" and \"height\"");
                }
                ImageListData list;
                list.strip =
                    loadBitmap(path(jsonText(member(value, "file", entryWhere), entryWhere + ".file")));
                list.imageWidth = jsonU32(member(value, "width", entryWhere), entryWhere + ".width");
                list.imageHeight = jsonU32(member(value, "height", entryWhere), entryWhere + ".height");
                // A zero width or height is refused before the writer ever sees the list.
                if (list.imageWidth == 0 || list.imageHeight == 0) {
                    fail(entryWhere + ": image width and height must not be 0");
                }
                writer.addImageList(id, name, list);
            } else if (kind == "icons") {
                writer.addIcon(id, name, loadIcon(path(jsonText(value, entryWhere))));
            } else if (kind == "fonts") {
                auto font = FontSpecification::parseFont(tvp::fromUtf8(jsonText(value, entryWhere)));
                if (!font) {
                    fail(entryWhere + ": not a font specification (face,size[,styles[,Color(r,g,b)]])");
                }
                writer.addFont(id, name, *font);
            } else { // blobs
                if (!value.is_object()) {
                    fail(entryWhere +
                         " must be an object with \"first\", \"second\" and \"file\" or \"hex\"");
                }
                BlobData blob;
                blob.first = jsonU32(member(value, "first", entryWhere), entryWhere + ".first");
                blob.second = jsonU32(member(value, "second", entryWhere), entryWhere + ".second");
                const bool hasFile = value.contains("file");
                // Exactly one of "file" and "hex" must be given: both present or both absent make
                // this comparison true.
                if (hasFile == value.contains("hex")) {
                    fail(entryWhere + ": give either \"file\" or \"hex\"");
                }
                if (hasFile) {
                    const std::string bytes = readFile(path(jsonText(value["file"], entryWhere + ".file")));
                    blob.data.assign(bytes.begin(), bytes.end());
                } else {
                    blob.data = parseHex(jsonText(value["hex"], entryWhere + ".hex"), entryWhere);
                }
                writer.addBlob(id, name, blob);
            }
        }
    }
}

// args[0] is "pack", so options start at index 1. Only one positional is allowed, and -o needs a
// value; anything else is a usage error.
int pack(const std::vector<std::string>& args) {
    std::string manifestPath;
    std::string output;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (manifestPath.empty() && !args[i].starts_with("-")) {
            manifestPath = args[i];
        } else {
            fail(std::string("usage: tavui ") + kUsage);
        }
    }
    if (manifestPath.empty() || output.empty()) {
        fail(std::string("usage: tavui ") + kUsage);
    }
    ordered_json manifest;
    try {
        manifest = ordered_json::parse(tavcli::readInputFile(manifestPath, tavcli::kMaxTextFileBytes));
    } catch (const json::parse_error& e) {
        fail(manifestPath + ": " + e.what());
    }
    if (!manifest.is_object() || !manifest.contains("languages") || !manifest["languages"].is_object()) {
        fail(manifestPath + ": the manifest needs a \"languages\" object");
    }
    // For a manifest in the current directory the parent path is empty, and base / file stays a
    // plain relative path.
    const fs::path base = fs::path(manifestPath).parent_path();
    ResourceWriter writer;
    for (const auto& [idText, language] : manifest["languages"].items()) {
        const std::string where = "languages[\"" + idText + "\"]";
        const int32_t id = parseLanguageId(idText, manifestPath + ": " + where);
        // Each language is added to the writer before any of its entries.
        writer.addLanguage(id);
        packLanguage(writer, id, language, base, manifestPath + ": " + where);
    }
    const std::string bytes = writer.bytes();
    // Checked before the output is opened, so an oversized repository, like every earlier failure,
    // leaves an existing output file untouched.
    if (bytes.size() > ResourceFile::kMaxFileBytes) {
        fail(manifestPath + ": the repository would be " + std::to_string(bytes.size()) +
             " bytes, more than the engine reads (" + std::to_string(ResourceFile::kMaxFileBytes) + ")");
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Testing after close catches a failed open, write or flush in one place.
    if (!out) {
        fail("cannot write " + output);
    }
    return 0;
}

// At least four hex digits of the unsigned value: 9 gives "0x0009", and -1 gives "0xFFFFFFFF",
// which still fits the buffer.
std::string hexId(int32_t id) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", uint32_t(id));
    return buffer;
}

ordered_json fontJson(const FontSpecification& font) {
    ordered_json f;
    f["face"] = tvp::toUtf8(font.face());
    f["size"] = font.pointSize();
    f["style"] = font.styleBits();
    f["mask"] = font.styleMask();
    // A font without a colour shows null rather than leaving the key out.
    f["color"] = font.color() ? ordered_json(*font.color()) : ordered_json(nullptr);
    return f;
}

ordered_json bitmapJson(const BitmapData& bitmap) {
    ordered_json b;
    b["width"] = bitmap.header.biWidth;
    b["height"] = bitmap.header.biHeight;
    b["bitCount"] = bitmap.header.biBitCount;
    return b;
}

ordered_json iconJson(const IconData& icon) {
    ordered_json i;
    i["length"] = icon.data.size();
    // Width, height and bit count are read from the info header at the start of the record, and 16
    // bytes cover the bit count at offset 14. Shorter records show only their length.
    if (icon.data.size() >= 16) {
        const std::string head(icon.data.begin(), icon.data.begin() + 16);
        i["width"] = int32_t(u32At(head, 4));
        i["height"] = int32_t(u32At(head, 8)) / 2;
        i["bitCount"] = u16At(head, 14);
    }
    return i;
}

// Each language object gets all six table keys, as empty objects where the set lacks a table, so
// readers can index them without checking.
ordered_json setJson(const ResourceSet& set) {
    ordered_json language;
    language["id"] = set.languageId();
    ordered_json strings = ordered_json::object(), bitmaps = ordered_json::object(),
                 lists = ordered_json::object(), icons = ordered_json::object(),
                 fonts = ordered_json::object(), blobs = ordered_json::object();
    if (set.strings) {
        for (const auto& [name, text] : *set.strings) {
            strings[tvp::toUtf8(name)] = tvp::toUtf8(text);
        }
    }
    if (set.bitmaps) {
        for (const auto& [name, bitmap] : *set.bitmaps) {
            bitmaps[tvp::toUtf8(name)] = bitmapJson(bitmap);
        }
    }
    if (set.imageLists) {
        for (const auto& [name, list] : *set.imageLists) {
            ordered_json l;
            l["width"] = list.imageWidth;
            l["height"] = list.imageHeight;
            l["count"] = list.imageCount();
            l["strip"] = bitmapJson(list.strip);
            lists[tvp::toUtf8(name)] = l;
        }
    }
    if (set.icons) {
        for (const auto& [name, icon] : *set.icons) {
            icons[tvp::toUtf8(name)] = iconJson(icon);
        }
    }
    if (set.fonts) {
        for (const auto& [name, font] : *set.fonts) {
            fonts[tvp::toUtf8(name)] = fontJson(font);
        }
    }
    if (set.blobs) {
        for (const auto& [name, blob] : *set.blobs) {
            ordered_json b;
            b["first"] = blob.first;
            b["second"] = blob.second;
            b["length"] = blob.data.size();
            blobs[tvp::toUtf8(name)] = b;
        }
    }
    language["strings"] = strings;
    language["bitmaps"] = bitmaps;
    language["imageLists"] = lists;
    language["icons"] = icons;
    language["fonts"] = fonts;
    language["blobs"] = blobs;
    return language;
}

void dumpText(const ResourceFile& file, const std::vector<const ResourceSet*>& sets) {
    std::printf("%s: %zu language block(s)\n", file.path().c_str(), sets.size());
    for (const ResourceSet* set : sets) {
        // The directory entry supplies the payload's offset and size for the heading.
        const auto& entry = file.directory().at(set->languageId());
        std::printf("\nlanguage %d (%s): payload at %llu, %u bytes\n", set->languageId(),
                    hexId(set->languageId()).c_str(), (unsigned long long)entry.offset, entry.size);
        if (set->strings) {
            std::printf("  strings (%zu)\n", set->strings->size());
            for (const auto& [name, text] : *set->strings) {
                std::printf("    %s = %s\n", tvp::toUtf8(name).c_str(),
                            json(tvp::toUtf8(text)).dump().c_str());
            }
        }
        if (set->bitmaps) {
            std::printf("  bitmaps (%zu)\n", set->bitmaps->size());
            for (const auto& [name, b] : *set->bitmaps) {
                std::printf("    %s: %dx%d, %u bits per pixel, colour table %zu bytes, pixels %zu bytes\n",
                            tvp::toUtf8(name).c_str(), b.header.biWidth, b.header.biHeight,
                            b.header.biBitCount, b.colorTable.size(), b.bits.size());
            }
        }
        if (set->imageLists) {
            std::printf("  image lists (%zu)\n", set->imageLists->size());
            for (const auto& [name, l] : *set->imageLists) {
                std::printf("    %s: %u images of %ux%u, strip %dx%d, %u bits per pixel\n",
                            tvp::toUtf8(name).c_str(), l.imageCount(), l.imageWidth, l.imageHeight,
                            l.strip.header.biWidth, l.strip.header.biHeight, l.strip.header.biBitCount);
            }
        }
        if (set->icons) {
            std::printf("  icons (%zu)\n", set->icons->size());
            for (const auto& [name, icon] : *set->icons) {
                const ordered_json i = iconJson(icon);
                std::printf("    %s: %zu bytes", tvp::toUtf8(name).c_str(), icon.data.size());
                // The size fields exist only for records of at least 16 bytes, as iconJson adds
                // them.
                if (i.contains("width")) {
                    std::printf(", %dx%d, %u bits per pixel", i["width"].get<int>(), i["height"].get<int>(),
                                i["bitCount"].get<unsigned>());
                }
                std::printf("\n");
            }
        }
        if (set->fonts) {
            std::printf("  fonts (%zu)\n", set->fonts->size());
            for (const auto& [name, f] : *set->fonts) {
                std::printf("    %s: %s, %d pt, style %u, mask %u", tvp::toUtf8(name).c_str(),
                            json(tvp::toUtf8(f.face())).dump().c_str(), f.pointSize(), f.styleBits(),
                            f.styleMask());
                if (f.color()) {
                    std::printf(", colour 0x%06X", *f.color());
                }
                std::printf("\n");
            }
        }
        if (set->blobs) {
            std::printf("  blobs (%zu)\n", set->blobs->size());
            for (const auto& [name, b] : *set->blobs) {
                std::printf("    %s: first %u, second %u, %zu bytes\n", tvp::toUtf8(name).c_str(), b.first,
                            b.second, b.data.size());
            }
        }
    }
}

int dump(const std::vector<std::string>& args) {
    std::string path;
    bool asJson = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json") {
            asJson = true;
        } else if (path.empty() && !args[i].starts_with("-")) {
            path = args[i];
        } else {
            fail(std::string("usage: tavui ") + kUsage);
        }
    }
    if (path.empty()) {
        fail(std::string("usage: tavui ") + kUsage);
    }
    ResourceFile file;
    // The engine takes a missing file for an empty repository; someone asking for a dump wants to know.
    openRepository(file, path);
    std::vector<const ResourceSet*> sets;
    // Every block is read before anything is printed, so a damaged block fails the dump with no
    // partial output.
    for (int32_t id : file.ids()) {
        sets.push_back(readBlock(file, id));
    }
    if (asJson) {
        ordered_json out;
        out["languages"] = ordered_json::array();
        for (const ResourceSet* set : sets) {
            out["languages"].push_back(setJson(*set));
        }
        std::printf("%s\n", out.dump(2).c_str());
    } else {
        dumpText(file, sets);
    }
    return 0;
}

// Appends the languages of a --lang list.
void addLanguages(const std::string& text, std::vector<int32_t>& languages) {
    // Splits at commas: "0x409,7" appends 1033 and 7. A trailing comma adds nothing, but an empty
    // item elsewhere, as in ",7", fails as not a language id.
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        languages.push_back(parseLanguageId(item, "--lang"));
    }
}

// --lang may be repeated, and its lists are appended in order. Every other argument is positional,
// and there must be exactly two: FILE and TEXT.
int get(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<int32_t> languages;
    bool sawLanguages = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--lang" && i + 1 < args.size()) {
            sawLanguages = true;
            addLanguages(args[++i], languages);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2 || !sawLanguages) {
        fail(std::string("usage: tavui ") + kUsage);
    }
    // A missing file is an empty repository to the engine, and a chain may well name it, so it is only
    // a warning; a file that is there but refused or damaged is an error.
    {
        // The probe only reports, and it is dropped at the end of the block; the chain below is
        // built from the path alone.
        ResourceFile probe;
        try {
            if (!probe.open(positional[0])) {
                std::fprintf(stderr, "tavui rsrc get: %s; no language has any string\n",
                             probe.openError().c_str());
            }
        } catch (const TavTextException& e) {
            fail(std::string(e.text()) + ": " + (probe.openError().empty() ? positional[0] : probe.openError()));
        }
    }
    // As the engine starts: the chosen languages (each one the repository has), then the neutral one.
    ResourceChain chain(positional[0]);
    for (int32_t id : languages) {
        chain.addLanguage(id);
    }
    // Language 0 always ends the chain, so --lang 0x409,7 resolves through 0x409, then 7, then 0.
    chain.addLanguage(0);
    std::u16string resolved;
    chain.resolveText(tvp::fromUtf8(positional[1]), resolved, true);
    std::printf("%s\n", tvp::toUtf8(resolved).c_str());
    return 0;
}

int render(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<int32_t> languages;
    bool sawLanguages = false;
    bool disabled = false;
    int32_t overlay = 0;
    std::string output;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--lang" && i + 1 < args.size()) {
            sawLanguages = true;
            addLanguages(args[++i], languages);
        } else if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i] == "--disabled") {
            disabled = true;
        } else if (args[i] == "--overlay" && i + 1 < args.size()) {
            const std::string& n = args[++i];
            // Exactly one digit from 0 to 4 is accepted, so "5" and "01" fail.
            if (n.size() != 1 || n[0] < '0' || n[0] > '4') {
                fail("--overlay: an overlay number from 0 (none) to 4, not \"" + n + "\"");
            }
            overlay = n[0] - '0';
        } else if (!args[i].starts_with("-") || args[i].size() == 1) {
            positional.push_back(args[i]);
        } else {
            fail(std::string("usage: tavui ") + kUsage);
        }
    }
    if (positional.size() != 2 || !sawLanguages || output.empty()) {
        fail(std::string("usage: tavui ") + kUsage);
    }
    // The view takes a missing repository for an empty one; here it means there is nothing to draw.
    {
        ResourceFile probe;
        // Unlike get, a missing repository is an error here, because openRepository fails for it.
        openRepository(probe, positional[0]);
    }
    ResourceChain chain(positional[0]);
    for (int32_t id : languages) {
        chain.addLanguage(id);
    }
    chain.addLanguage(0);
    ImageCache cache(chain);
    std::unique_ptr<TavImage> image;
    // A false return means the spec did not resolve through the chain; the message spells out the
    // form the spec must take.
    if (!cache.resolve(tvp::fromUtf8(positional[1]), image)) {
        fail("\"" + positional[1] +
             "\" does not resolve: give type 1 (bitmap) or 4 (image list), a name one of the languages has, and "
             "decimal numbers (type,name[,index[,overlay1..4]])");
    }
    const int32_t width = image->width(), height = image->height();
    // A record can resolve yet give no positive size, and no picture can be made for that.
    if (width <= 0 || height <= 0) {
        fail("\"" + positional[1] + "\": the record gives the image no size (" + std::to_string(width) + "x" +
             std::to_string(height) + ")");
    }
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, not the memory DC. A fresh memory DC holds a
    // 1 x 1 monochrome bitmap, so a picture compatible with it would be monochrome. The screen DC
    // is released right away, since only its format was needed.
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!picture) {
        DeleteDC(dc);
        fail("\"" + positional[1] + "\": cannot make a picture of " + std::to_string(width) + "x" +
             std::to_string(height) + " pixels");
    }
    // The old bitmap is kept so it can be selected back before the DC is deleted.
    HGDIOBJ old = SelectObject(dc, picture);
    // A control paints its face first and draws its image over it with the face as background colour.
    const RECT all{0, 0, width, height};
    // The face is painted first, so pixels the image leaves untouched show the control colour.
    // SetBkColor gives the same colour to drawing that uses the background colour.
    FillRect(dc, &all, GetSysColorBrush(COLOR_3DFACE));
    SetBkColor(dc, GetSysColor(COLOR_3DFACE));
    if (disabled) {
        image->drawDisabled(dc, all, overlay);
    } else {
        image->draw(dc, all, overlay);
    }
    // Selecting the old object back releases picture from the DC so it can be written and deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    // A record that resolves but makes no device object draws nothing; say so rather than hand back an
    // empty picture silently.
    if (TavBitmap* bitmap = image->asBitmap(); bitmap && !bitmap->deviceBitmap().handle()) {
        std::fprintf(stderr, "tavui rsrc render: the bitmap record is damaged; nothing was drawn\n");
    } else if (auto* entry = dynamic_cast<TavImageList*>(image.get())) {
        const HIMAGELIST list = entry->list().handle();
        if (!list) {
            std::fprintf(stderr, "tavui rsrc render: the image list record is damaged; nothing was drawn\n");
        } else if (image->imageIndex() < 0 || image->imageIndex() >= ImageList_GetImageCount(list)) {
            std::fprintf(stderr, "tavui rsrc render: the list has %d images, none at index %d; nothing was drawn\n",
                         ImageList_GetImageCount(list), image->imageIndex());
        }
    }
    const bool written = tvp::writePng(picture, output);
    // picture is deleted whether or not the write succeeded, before any failure is raised.
    DeleteObject(picture);
    if (!written) {
        fail("cannot write " + output);
    }
    return 0;
}

// args[0] picks the subcommand, and the whole list is passed on, so each subcommand reads its own
// arguments from index 1.
int run(const std::vector<std::string>& args) {
    if (args.empty()) {
        fail(std::string("usage: tavui ") + kUsage);
    }
    if (args[0] == "pack") {
        return pack(args);
    }
    if (args[0] == "dump") {
        return dump(args);
    }
    if (args[0] == "get") {
        return get(args);
    }
    if (args[0] == "render") {
        return render(args);
    }
    fail(std::string("usage: tavui ") + kUsage);
}

// Hands tavcli the name "rsrc", the usage text and run.
const tavcli::CommandRegistration kRegistration({"rsrc", kUsage, run});

} // namespace
