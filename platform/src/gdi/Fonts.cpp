// Realised fonts: the face table, the font files found through fontconfig, FreeType faces at a pixel
// size, their metrics, and the glyph caches.
#include "Fonts.h"

#include "GdiObjects.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_DRIVER_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <tuple>

namespace tvp::gdi {

namespace {

// Faces are named case-insensitively, as Windows names them. Every name not in the table takes the
// default face, Liberation Sans, reported as "Arial".
struct FaceName {
    const char16_t* name;
    Family family;
};

constexpr FaceName kFaces[] = {
    {u"Arial", Family::Sans},
    {u"Tahoma", Family::Sans},
    {u"Verdana", Family::Sans},
    {u"MS Shell Dlg", Family::Sans},
    {u"MS Shell Dlg 2", Family::Sans},
    {u"MS Sans Serif", Family::Sans},
    {u"Microsoft Sans Serif", Family::Sans},
    {u"Segoe UI", Family::Sans},
    {u"Helvetica", Family::Sans},
    {u"Calibri", Family::Sans},
    {u"Trebuchet MS", Family::Sans},
    {u"System", Family::Sans},
    {u"Liberation Sans", Family::Sans},
    {u"Times New Roman", Family::Serif},
    {u"Times", Family::Serif},
    {u"Georgia", Family::Serif},
    {u"Cambria", Family::Serif},
    {u"MS Serif", Family::Serif},
    {u"Liberation Serif", Family::Serif},
    {u"Courier New", Family::Mono},
    {u"Courier", Family::Mono},
    {u"Consolas", Family::Mono},
    {u"Lucida Console", Family::Mono},
    {u"Fixedsys", Family::Mono},
    {u"Terminal", Family::Mono},
    {u"Liberation Mono", Family::Mono},
};

// Folds only ASCII A to Z, so letters outside that range must match exactly.
char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// The first name is a LOGFONT face field of at most LF_FACESIZE units, which may be unterminated
// when full, so the loop stops at that bound as well as at either terminator. The names match only
// when both end together: "arial" matches u"Arial", but "Arial Black" stops at b's terminator
// while a[5] is still ' ', so it fails.
bool sameName(const WCHAR* a, const char16_t* b) {
    size_t i = 0;
    for (; i < LF_FACESIZE && a[i] && b[i]; ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return (i == LF_FACESIZE || !a[i]) && !b[i];
}

// The largest pixel size drawn. Larger requests are drawn at this size, so that a hostile height never
// makes glyph images of gigabytes.
constexpr int kMaxPixelSize = 2048;
// A request with height 0 takes a cell of this many pixels.
constexpr int kDefaultCellHeight = 16;
// Realised fonts kept; the least recently used goes first.
constexpr size_t kMaxRealFonts = 64;
// Glyphs above the ASCII range kept per font before the cache starts over.
constexpr size_t kMaxCachedGlyphs = 4096;

// Hinted for monochrome output by the font's own instructions, never the auto-hinter, and always
// from outlines rather than embedded bitmaps. entry, glyph and outline all load with these flags,
// so advances agree with the rendered images.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT | FT_LOAD_NO_BITMAP;

// Created once, on first call. If initialisation fails, the null result is kept too, so every
// later call returns null and openFace refuses to open faces.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            return FT_Library(nullptr);
        }
        // The interpreter version is fixed here rather than left to the environment
        // (FREETYPE_PROPERTIES), so that hinting is the same wherever the tests run.
        FT_UInt version = TT_INTERPRETER_VERSION_40;
        FT_Property_Set(l, "truetype", "interpreter-version", &version);
        return l;
    }();
    return lib;
}

// Any family other than Serif or Mono falls through to the Sans name, as does fileStem below.
const char* familyName(Family f) {
    switch (f) {
    case Family::Serif:
        return "Liberation Serif";
    case Family::Mono:
        return "Liberation Mono";
    case Family::Sans:
        break;
    }
    return "Liberation Sans";
}

const char* fileStem(Family f) {
    switch (f) {
    case Family::Serif:
        return "LiberationSerif";
    case Family::Mono:
        return "LiberationMono";
    case Family::Sans:
        break;
    }
    return "LiberationSans";
}

// For example, Mono with bold and italic gives "LiberationMono-BoldItalic.ttf" in fontFile's
// fallback path.
std::string styleSuffix(bool bold, bool italic) {
    if (bold && italic) {
        return "BoldItalic";
    }
    if (bold) {
        return "Bold";
    }
    return italic ? "Italic" : "Regular";
}

// The file of one face of a family as fontconfig finds it, when its answer names the family asked for.
std::string matchFile(FcConfig* config, Family family, bool bold, bool italic) {
    std::string found;
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName(family)));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitution steps must run before FcFontMatch, or the pattern lacks the defaults that
    // matching relies on.
    FcConfigSubstitute(config, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    // fontconfig returns its best candidate even when that is another family. The test below keeps
    // a file only when the family is exactly the one asked for, bold means a weight of at least
    // FC_WEIGHT_BOLD, and italic means any slant other than roman. Anything else leaves the result
    // empty, so fontFile uses its fallback path.
    FcPattern* match = FcFontMatch(config, p, &result);
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    int weight = 0, slant = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
        std::strcmp(reinterpret_cast<const char*>(fam), familyName(family)) == 0 &&
        (weight >= FC_WEIGHT_BOLD) == bold && (slant != FC_SLANT_ROMAN) == italic) {
        found = reinterpret_cast<const char*>(file);
    }
    // The matched pattern belongs to the caller and is destroyed along with the query pattern.
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(p);
    return found;
}

// The files of every face, found at first use with a configuration of fontconfig's own that is let go
// at once (fontconfig's shared configuration would stay for the life of the process); a face that
// fontconfig does not find is read from where Debian's fonts-liberation2 puts it.
std::string fontFile(Family family, bool bold, bool italic) {
    // Built once, with an entry for each of the twelve combinations of the three families, bold
    // and italic, so at() finds every such key.
    static const std::map<std::tuple<Family, bool, bool>, std::string> files = [] {
        std::map<std::tuple<Family, bool, bool>, std::string> out;
        FcConfig* config = FcInitLoadConfigAndFonts();
        for (Family f : {Family::Sans, Family::Serif, Family::Mono}) {
            for (bool b : {false, true}) {
                for (bool i : {false, true}) {
                    std::string file = config ? matchFile(config, f, b, i) : std::string();
                    if (file.empty()) {
                        file = std::string("/usr/share/fonts/truetype/liberation2/") + fileStem(f) + "-" +
                               styleSuffix(b, i) + ".ttf";
                    }
                    out.emplace(std::make_tuple(f, b, i), std::move(file));
                }
            }
        }
        if (config) {
            FcConfigDestroy(config);
        }
        return out;
    }();
    return files.at(std::make_tuple(family, bold, italic));
}

// The bytes of a font file, read once and kept for the life of the process: every face at every size
// reads from them.
const std::vector<FT_Byte>* fontBytes(Family family, bool bold, bool italic) {
    // A file that is missing, unreadable or empty is stored as null, so it is not retried and of()
    // returns null for that style. Each vector is held by unique_ptr in a node-based map, so the
    // returned pointer stays put. FreeType reads memory faces from the caller's buffer, so these
    // bytes must outlive every face opened on them.
    static std::map<std::tuple<Family, bool, bool>, std::unique_ptr<std::vector<FT_Byte>>> files;
    auto key = std::make_tuple(family, bold, italic);
    auto it = files.find(key);
    if (it == files.end()) {
        std::unique_ptr<std::vector<FT_Byte>> bytes;
        std::ifstream in(fontFile(family, bold, italic), std::ios::binary);
        if (in) {
            bytes = std::make_unique<std::vector<FT_Byte>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
        }
        if (bytes && bytes->empty()) {
            bytes.reset();
        }
        it = files.emplace(key, std::move(bytes)).first;
    }
    return it->second.get();
}

// Opens face index 0 of the buffer. Returns null if the library failed or the bytes are not a font
// FreeType can read.
FT_Face openFace(const std::vector<FT_Byte>& bytes) {
    FT_Library lib = library();
    FT_Face face = nullptr;
    if (!lib || FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0) {
        return nullptr;
    }
    return face;
}

// Converts font design units to pixels, rounding to nearest. For example, 1854 units at 14 px with
// 2048 units per em is 12.67, which gives 13.
long scaleRound(long units, long pixels, long unitsPerEm) {
    double v = double(units) * double(pixels) / double(unitsPerEm);
    return std::lround(v);
}

long scaleCeil(long units, long pixels, long unitsPerEm) {
    // The 1e-9 keeps exact quotients from rounding up through floating-point error: 1024 units at
    // 16 px over 2048 is 8.0 and must give 8, not 9.
    return long(std::ceil(double(units) * double(pixels) / double(unitsPerEm) - 1e-9));
}

} // namespace

// A null or empty name takes the default mapping. Otherwise the first table entry that matches
// wins, and its own spelling becomes the reported name, whatever the caller's case.
FaceMapping mapFace(const WCHAR* faceName) {
    if (faceName && faceName[0]) {
        for (const FaceName& f : kFaces) {
            if (sameName(faceName, f.name)) {
                return FaceMapping{f.family, f.name};
            }
        }
    }
    return FaceMapping{};
}

// Holds every request field that changes the opened faces or their metrics. The cache treats two
// keys as equal when neither is less than the other.
struct RealFont::Key {
    Family family;
    bool bold;
    bool italic;
    int pixels;
    int width; // 0: as designed
    int escapement;
    bool underline;
    bool strikeOut;
    bool operator<(const Key& o) const {
        return std::tie(family, bold, italic, pixels, width, escapement, underline, strikeOut) <
               std::tie(o.family, o.bold, o.italic, o.pixels, o.width, o.escapement, o.underline, o.strikeOut);
    }
};

// The rotated face and the upright face are separate FreeType faces, and each is freed on its own.
RealFont::~RealFont() {
    if (m_turned) {
        FT_Done_Face(static_cast<FT_Face>(m_turned));
    }
    if (m_face) {
        FT_Done_Face(static_cast<FT_Face>(m_face));
    }
}

RealFont* RealFont::of(const LOGFONTW& lf) {
    FaceMapping mapping = mapFace(lf.lfFaceName);
    // Weights from FW_SEMIBOLD upward select the bold file. Lighter weights use the regular file.
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool italic = lf.lfItalic != 0;
    const std::vector<FT_Byte>* bytes = fontBytes(mapping.family, bold, italic);
    if (!bytes) {
        return nullptr;
    }

    // The sizes come from the face's Windows metrics: a negative height is the em size, a positive one
    // the cell height (ascent plus descent).
    static std::map<std::tuple<Family, bool, bool>, std::tuple<long, long, long, long>> designs;
    auto designKey = std::make_tuple(mapping.family, bold, italic);
    auto d = designs.find(designKey);
    // Design metrics are read once per file from a throwaway face. Without an OS/2 table,
    // FreeType's ascender and negated descender are used, since its descender is negative. A zero
    // units-per-em is taken as 2048, and a missing or non-positive average width as half an em.
    if (d == designs.end()) {
        FT_Face probe = openFace(*bytes);
        if (!probe) {
            return nullptr;
        }
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(probe, FT_SFNT_OS2));
        long upem = probe->units_per_EM ? probe->units_per_EM : 2048;
        long ascent = os2 ? os2->usWinAscent : probe->ascender;
        long descent = os2 ? os2->usWinDescent : -probe->descender;
        long avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
        FT_Done_Face(probe);
        d = designs.emplace(designKey, std::make_tuple(upem, ascent, descent, avg)).first;
    }
    auto [upem, winAscent, winDescent, avgWidth] = d->second;

    // Widened to long long so that negating the most negative lfHeight cannot overflow.
    long long height = lf.lfHeight;
    int pixels;
    if (height < 0) {
        pixels = int(std::min<long long>(-height, kMaxPixelSize));
    } else {
        long long cell = height == 0 ? kDefaultCellHeight : std::min<long long>(height, kMaxPixelSize);
        // The first guess scales the cell by em over design height; the loop then shrinks it until
        // the rounded-up extents fit. For example, with 2048 units, an ascent of 1854, a descent
        // of 434 and a cell of 16, p = 16*2048/2288 = 14. The extents come to 13 + 3 = 16, so 14
        // stays.
        long long p = cell * upem / (winAscent + winDescent);
        // The largest em size whose cell is no taller than asked.
        while (p > 1 && scaleCeil(winAscent, long(p), upem) + scaleCeil(winDescent, long(p), upem) > cell) {
            --p;
        }
        pixels = int(std::max<long long>(p, 1));
    }
    pixels = std::clamp(pixels, 1, kMaxPixelSize);
    // A width asks for that average character width; the glyphs are scaled horizontally to it.
    int width = 0;
    // The width is an average character width, so the x pixel size is w * upem / avgWidth. For
    // example, 8 px with an average of 1176 over 2048 gives 13. A result equal to the height
    // becomes 0, so that request shares the cache entry of the unwidened font.
    if (lf.lfWidth != 0) {
        long long w = std::min<long long>(std::llabs((long long)lf.lfWidth), kMaxPixelSize);
        width = int(std::clamp<long long>(w * upem / avgWidth, 1, kMaxPixelSize));
        if (width == pixels) {
            width = 0;
        }
    }
    // C++ % keeps the sign of a negative operand, hence the added 3600. For example, -900 gives
    // 2700, and all values land in 0 to 3599 tenths of a degree.
    int escapement = int(((long long)lf.lfEscapement % 3600 + 3600) % 3600);

    // A hit is spliced to the front. Once more than kMaxRealFonts fonts are kept, the last one is
    // destroyed, so a returned pointer stays valid only while its font remains among the most
    // recently used.
    static std::list<std::pair<Key, std::unique_ptr<RealFont>>> cache; // most recently used first
    Key key{mapping.family, bold, italic, pixels, width, escapement, lf.lfUnderline != 0, lf.lfStrikeOut != 0};
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (!(it->first < key) && !(key < it->first)) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().second.get();
        }
    }

    // If a face fails to open, the unique_ptr frees the partly built font, and its destructor
    // closes whichever faces were set.
    std::unique_ptr<RealFont> font(new RealFont);
    FT_Face face = openFace(*bytes);
    if (!face) {
        return nullptr;
    }
    font->m_face = face;
    int xPixels = width ? width : pixels;
    FT_Set_Pixel_Sizes(face, FT_UInt(xPixels), FT_UInt(pixels));
    // Rotation goes on a second face that is used only by glyph(). m_face stays upright, so
    // advances and outlines are measured without the turn.
    if (escapement != 0) {
        FT_Face turned = openFace(*bytes);
        if (!turned) {
            return nullptr;
        }
        font->m_turned = turned;
        FT_Set_Pixel_Sizes(turned, FT_UInt(xPixels), FT_UInt(pixels));
        // Tenths of a degree to radians. The 16.16 fixed-point matrix {c, -s, s, c} turns glyphs
        // counterclockwise by the escapement.
        double a = escapement * 3.14159265358979323846 / 1800.0;
        double c = std::cos(a), s = std::sin(a);
        // Quarter turns are exact, so that turned grids of text land on whole pixels.
        if (escapement % 900 == 0) {
            c = escapement == 0 ? 1 : escapement == 1800 ? -1 : 0;
            s = escapement == 900 ? 1 : escapement == 2700 ? -1 : 0;
        }
        FT_Matrix m{FT_Fixed(std::lround(c * 65536)), FT_Fixed(std::lround(-s * 65536)),
                    FT_Fixed(std::lround(s * 65536)), FT_Fixed(std::lround(c * 65536))};
        FT_Set_Transform(turned, &m, nullptr);
    }
    font->m_escapement = escapement;

    TEXTMETRICW& tm = font->m_metrics;
    // Rounding both extents up keeps the whole design extent inside the cell. With the numbers
    // above, the height is 16 and the internal leading is 16 - 14 = 2.
    tm.tmAscent = scaleCeil(winAscent, pixels, upem);
    tm.tmDescent = scaleCeil(winDescent, pixels, upem);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - pixels);
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // The hhea line gap less the amount by which the Windows extents exceed the hhea extents. Only
    // a positive remainder becomes external leading. For example, a gap of 67 with equal extents
    // gives 67, which rounds to 0 at 14 px.
    long gap = hhea ? hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender)) : 0;
    tm.tmExternalLeading = gap > 0 ? scaleRound(gap, pixels, upem) : 0;
    // Horizontal metrics scale by xPixels, so they follow a width request. The widest character is
    // taken from the face's bounding box.
    tm.tmAveCharWidth = std::max<LONG>(1, scaleRound(avgWidth, xPixels, upem));
    tm.tmMaxCharWidth = std::max<LONG>(1, scaleRound(face->bbox.xMax - face->bbox.xMin, xPixels, upem));
    tm.tmWeight = bold ? FW_BOLD : FW_NORMAL;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = italic ? 255 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    BYTE family = mapping.family == Family::Mono ? FF_MODERN : mapping.family == Family::Serif ? FF_ROMAN : FF_SWISS;
    // TMPF_FIXED_PITCH set means a variable pitch.
    tm.tmPitchAndFamily = BYTE(family | TMPF_VECTOR | TMPF_TRUETYPE | (mapping.family == Family::Mono ? 0 : TMPF_FIXED_PITCH));
    // Only the symbol charset is passed through. Every other request is reported as ANSI.
    tm.tmCharSet = lf.lfCharSet == SYMBOL_CHARSET ? SYMBOL_CHARSET : ANSI_CHARSET;

    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (post) {
        // The post table places the underline below the baseline as a negative offset, so it is
        // negated into a distance downward. Position and thickness are each at least 1 pixel.
        // Without the table, the font's own default values stay.
        font->m_underlinePos = std::max<int>(1, int(scaleRound(-long(FT_Short(post->underlinePosition)), pixels, upem)));
        font->m_underlineSize = std::max<int>(1, int(scaleRound(FT_Short(post->underlineThickness), pixels, upem)));
    }
    if (os2) {
        // The strikeout position from OS/2 is a height above the baseline, also kept at least 1.
        font->m_strikePos = std::max<int>(1, int(scaleRound(os2->yStrikeoutPosition, pixels, upem)));
        font->m_strikeSize = std::max<int>(1, int(scaleRound(os2->yStrikeoutSize, pixels, upem)));
    }
    // Keeps the underline and its thickness within the descent. For example, a descent of 3 and a
    // size of 1 allow a position of at most 3.
    font->m_underlinePos = std::min<int>(font->m_underlinePos, std::max<int>(1, tm.tmDescent - font->m_underlineSize + 1));

    cache.emplace_front(key, std::move(font));
    if (cache.size() > kMaxRealFonts) {
        cache.pop_back();
    }
    return cache.front().second.get();
}

// ASCII entries live in a fixed array. Others live in a map that is emptied whenever it holds
// kMaxCachedGlyphs and a new character arrives, so references to non-ASCII entries, and their
// glyph bits, last only until that happens. An entry is marked known even when loading fails, so
// it is not retried.
RealFont::Entry& RealFont::entry(char32_t c) {
    Entry* e;
    if (c < 128) {
        e = &m_ascii[c];
    } else {
        if (m_others.size() >= kMaxCachedGlyphs && !m_others.count(c)) {
            m_others.clear();
        }
        e = &m_others[c];
    }
    if (!e->known) {
        auto face = static_cast<FT_Face>(m_face);
        // Surrogate code units standing alone have no glyph: they take glyph 0, the missing-glyph box.
        e->index = c >= 0xD800 && c <= 0xDFFF ? 0 : FT_Get_Char_Index(face, FT_ULong(c));
        if (FT_Load_Glyph(face, e->index, kLoadFlags) == 0) {
            // The advance is 26.6 fixed point, rounded to the nearest pixel. For example, 577
            // gives (577 + 32) >> 6 = 9.
            e->advance = int((face->glyph->advance.x + 32) >> 6);
        }
        e->known = true;
    }
    return *e;
}

int RealFont::advance(char32_t c) {
    return entry(c).advance;
}

// rendered is set before the attempt, so a glyph that fails to load or render stays cached as the
// empty glyph. Loading happens again because the rotated face has its own glyph slot.
const Glyph& RealFont::glyph(char32_t c) {
    Entry& e = entry(c);
    if (e.rendered) {
        return e.glyph;
    }
    e.rendered = true;
    auto face = static_cast<FT_Face>(m_turned ? m_turned : m_face);
    if (FT_Load_Glyph(face, e.index, kLoadFlags) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) {
        return e.glyph;
    }
    const FT_Bitmap& b = face->glyph->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO) {
        return e.glyph;
    }
    Glyph& g = e.glyph;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = int(b.width);
    g.rows = int(b.rows);
    g.pitch = std::abs(b.pitch);
    g.advance = e.advance;
    g.bits.resize(size_t(g.pitch) * size_t(g.rows));
    for (int y = 0; y < g.rows; ++y) {
        // A negative pitch means FreeType stored the rows bottom-up. Rows are copied in top-down
        // order, with the pitch stored as positive.
        const unsigned char* row = b.pitch >= 0 ? b.buffer + ptrdiff_t(y) * b.pitch
                                                : b.buffer + ptrdiff_t(g.rows - 1 - y) * -b.pitch;
        std::memcpy(g.bits.data() + size_t(y) * size_t(g.pitch), row, size_t(g.pitch));
    }
    return g;
}

namespace {

// Collects contours in pixels, with y negated so that it grows downward. x and y keep the last
// point in 26.6 units as the start of the next curve. point() appends to the last contour, which
// moveTo opens.
struct OutlineBuilder {
    GlyphOutline out;
    double x{0};
    double y{0};
    void point(double px, double py) {
        out.back().emplace_back(px / 64.0, -py / 64.0);
        x = px;
        y = py;
    }
};

int moveTo(const FT_Vector* to, void* user) {
    auto* b = static_cast<OutlineBuilder*>(user);
    b->out.emplace_back();
    b->point(double(to->x), double(to->y));
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    static_cast<OutlineBuilder*>(user)->point(double(to->x), double(to->y));
    return 0;
}

// Flattens a quadratic curve into 4 segments at t = 1/4, ..., 1. The start point is skipped
// because it is already in the contour.
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* b = static_cast<OutlineBuilder*>(user);
    double x0 = b->x, y0 = b->y;
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        double t = double(i) / kSteps, u = 1 - t;
        b->point(u * u * x0 + 2 * u * t * double(control->x) + t * t * double(to->x),
                 u * u * y0 + 2 * u * t * double(control->y) + t * t * double(to->y));
    }
    return 0;
}

// Flattens a cubic curve the same way, into 6 segments.
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* b = static_cast<OutlineBuilder*>(user);
    double x0 = b->x, y0 = b->y;
    constexpr int kSteps = 6;
    for (int i = 1; i <= kSteps; ++i) {
        double t = double(i) / kSteps, u = 1 - t;
        b->point(u * u * u * x0 + 3 * u * u * t * double(c1->x) + 3 * u * t * t * double(c2->x) + t * t * t * double(to->x),
                 u * u * u * y0 + 3 * u * u * t * double(c1->y) + 3 * u * t * t * double(c2->y) + t * t * t * double(to->y));
    }
    return 0;
}

} // namespace

// Uses the upright face, so outlines carry width scaling but no escapement. A glyph that fails to
// load, or is not an outline, yields an empty outline.
GlyphOutline RealFont::outline(char32_t c) {
    Entry& e = entry(c);
    auto face = static_cast<FT_Face>(m_face);
    OutlineBuilder builder;
    if (FT_Load_Glyph(face, e.index, kLoadFlags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return {};
    }
    // A shift of 0 and a delta of 0 pass FreeType's coordinates to the callbacks unchanged.
    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &builder);
    return std::move(builder.out);
}

namespace {

// When the context's font handle does not resolve to a Font, the stock SYSTEM_FONT is used
// instead.
Font* selectedFont(DeviceContext* dc) {
    auto* f = lookupAs<Font>(dc->state.font, OBJ_FONT);
    return f ? f : lookupAs<Font>(GetStockObject(SYSTEM_FONT), OBJ_FONT);
}

} // namespace

RealFont* realFontOf(DeviceContext* dc) {
    Font* f = selectedFont(dc);
    return f ? RealFont::of(f->logFont) : nullptr;
}

// Goes through the name table only and never opens font files, so the name is reported even when
// no font can be realised.
const char16_t* faceNameOf(DeviceContext* dc) {
    Font* f = selectedFont(dc);
    return mapFace(f ? f->logFont.lfFaceName : nullptr).reportedName;
}

} // namespace tvp::gdi
