/*
 * Checks the Cdictionary singleton, which maps style and menu-flag names to their numeric values.
 * The first test compares the whole table against an independently written list, and the second
 * pins down the rules of the lookup. The third checks that the singleton is built lazily and can
 * be built again after it is destroyed. entries() exposes the table as a map searched by
 * std::u16string_view. lookup() returns the value for an exact name and 0 for any other name.
 */
#include "frames/Cdictionary.h"

#include <gtest/gtest.h>

using namespace tavui;

namespace {

// The values as the public Windows documentation gives them, written out independently of the platform
// headers so that a wrong header value shows here.
const std::pair<const char16_t*, uint32_t> kDocumentedValues[] = {
    {u"WS_CAPTION", 0xC00000},
    {u"WS_CHILD", 0x40000000},
    {u"WS_BORDER", 0x800000},
    {u"WS_DISABLED", 0x8000000},
    {u"WS_GROUP", 0x20000},
    {u"WS_HSCROLL", 0x100000},
    {u"WS_POPUP", 0x80000000},
    {u"WS_SYSMENU", 0x80000},
    {u"WS_TABSTOP", 0x10000},
    {u"WS_VISIBLE", 0x10000000},
    {u"WS_VSCROLL", 0x200000},
    {u"DS_CENTER", 0x800},
    {u"DS_CONTEXTHELP", 0x2000},
    {u"DS_MODALFRAME", 0x80},
    {u"DS_SETFONT", 0x40},
    {u"DS_3DLOOK", 0x4},
    {u"BS_PUSHBUTTON", 0},
    {u"BS_DEFPUSHBUTTON", 1},
    {u"BS_CHECKBOX", 2},
    {u"BS_AUTOCHECKBOX", 3},
    {u"BS_RADIOBUTTON", 4},
    {u"BS_3STATE", 5},
    {u"BS_AUTO3STATE", 6},
    {u"BS_GROUPBOX", 7},
    {u"BS_AUTORADIOBUTTON", 9},
    {u"BS_OWNERDRAW", 0xB},
    {u"BS_BITMAP", 0x80},
    {u"BS_LEFT", 0x100},
    {u"BS_RIGHT", 0x200},
    {u"BS_CENTER", 0x300},
    {u"BS_BOTTOM", 0x800},
    {u"BS_VCENTER", 0xC00},
    {u"BS_PUSHLIKE", 0x1000},
    {u"BS_MULTILINE", 0x2000},
    {u"BS_FLAT", 0x8000},
    {u"ES_LEFT", 0},
    {u"ES_CENTER", 1},
    {u"ES_RIGHT", 2},
    {u"ES_MULTILINE", 4},
    {u"ES_UPPERCASE", 8},
    {u"ES_LOWERCASE", 0x10},
    {u"ES_PASSWORD", 0x20},
    {u"ES_AUTOVSCROLL", 0x40},
    {u"ES_AUTOHSCROLL", 0x80},
    {u"ES_NOHIDESEL", 0x100},
    {u"ES_OEMCONVERT", 0x400},
    {u"ES_READONLY", 0x800},
    {u"ES_WANTRETURN", 0x1000},
    {u"ES_NUMBER", 0x2000},
    {u"SS_LEFT", 0},
    {u"SS_CENTER", 1},
    {u"SS_RIGHT", 2},
    {u"SS_ICON", 3},
    {u"SS_BLACKRECT", 4},
    {u"SS_GRAYRECT", 5},
    {u"SS_WHITERECT", 6},
    {u"SS_BLACKFRAME", 7},
    {u"SS_GRAYFRAME", 8},
    {u"SS_WHITEFRAME", 9},
    {u"SS_USERITEM", 0xA},
    {u"SS_SIMPLE", 0xB},
    {u"SS_LEFTNOWORDWRAP", 0xC},
    {u"SS_OWNERDRAW", 0xD},
    {u"SS_BITMAP", 0xE},
    {u"SS_ENHMETAFILE", 0xF},
    {u"SS_ETCHEDHORZ", 0x10},
    {u"SS_ETCHEDVERT", 0x11},
    {u"SS_ETCHEDFRAME", 0x12},
    {u"SS_TYPEMASK", 0x1F},
    {u"SS_NOPREFIX", 0x80},
    {u"SS_NOTIFY", 0x100},
    {u"SS_CENTERIMAGE", 0x200},
    {u"SS_RIGHTJUST", 0x400},
    {u"SS_REALSIZEIMAGE", 0x800},
    {u"SS_SUNKEN", 0x1000},
    {u"SS_ENDELLIPSIS", 0x4000},
    {u"SS_PATHELLIPSIS", 0x8000},
    {u"SS_WORDELLIPSIS", 0xC000},
    {u"SS_ELLIPSISMASK", 0xC000},
    {u"CBS_SIMPLE", 1},
    {u"CBS_DROPDOWN", 2},
    {u"CBS_DROPDOWNLIST", 3},
    {u"CBS_OWNERDRAWFIXED", 0x10},
    {u"CBS_OWNERDRAWVARIABLE", 0x20},
    {u"CBS_AUTOHSCROLL", 0x40},
    {u"CBS_OEMCONVERT", 0x80},
    {u"CBS_SORT", 0x100},
    {u"CBS_HASSTRINGS", 0x200},
    {u"CBS_NOINTEGRALHEIGHT", 0x400},
    {u"CBS_DISABLENOSCROLL", 0x800},
    {u"LBS_NOTIFY", 1},
    {u"LBS_SORT", 2},
    {u"LBS_NOREDRAW", 4},
    {u"LBS_MULTIPLESEL", 8},
    {u"LBS_OWNERDRAWFIXED", 0x10},
    {u"LBS_OWNERDRAWVARIABLE", 0x20},
    {u"LBS_HASSTRINGS", 0x40},
    {u"LBS_USETABSTOPS", 0x80},
    {u"LBS_NOINTEGRALHEIGHT", 0x100},
    {u"LBS_MULTICOLUMN", 0x200},
    {u"LBS_WANTKEYBOARDINPUT", 0x400},
    {u"LBS_EXTENDEDSEL", 0x800},
    {u"LBS_DISABLENOSCROLL", 0x1000},
    {u"LBS_STANDARD", 0xA00003},
    {u"LVS_ICON", 0},
    {u"LVS_REPORT", 1},
    {u"LVS_SMALLICON", 2},
    {u"LVS_LIST", 3},
    {u"LVS_SINGLESEL", 4},
    {u"LVS_SHOWSELALWAYS", 8},
    {u"LVS_SORTASCENDING", 0x10},
    {u"LVS_SORTDESCENDING", 0x20},
    {u"LVS_SHAREIMAGELISTS", 0x40},
    {u"LVS_NOLABELWRAP", 0x80},
    {u"LVS_AUTOARRANGE", 0x100},
    {u"LVS_EDITLABELS", 0x200},
    {u"LVS_OWNERDRAWFIXED", 0x400},
    {u"LVS_ALIGNTOP", 0},
    {u"LVS_ALIGNLEFT", 0x800},
    {u"LVS_NOSCROLL", 0x2000},
    {u"LVS_NOCOLUMNHEADER", 0x4000},
    {u"LVS_NOSORTHEADER", 0x8000},
    {u"SBS_HORZ", 0},
    {u"SBS_VERT", 1},
    {u"SBS_TOPALIGN", 2},
    {u"SBS_LEFTALIGN", 2},
    {u"SBS_SIZEBOXTOPLEFTALIGN", 2},
    {u"SBS_BOTTOMALIGN", 4},
    {u"SBS_RIGHTALIGN", 4},
    {u"SBS_SIZEBOXBOTTOMRIGHTALIGN", 4},
    {u"SBS_SIZEBOX", 8},
    {u"TBS_HORZ", 0},
    {u"TBS_BOTTOM", 0},
    {u"TBS_RIGHT", 0},
    {u"TBS_AUTOTICKS", 1},
    {u"TBS_VERT", 2},
    {u"TBS_TOP", 4},
    {u"TBS_LEFT", 4},
    {u"TBS_BOTH", 8},
    {u"TBS_NOTICKS", 0x10},
    {u"TBS_ENABLESELRANGE", 0x20},
    {u"UDS_WRAP", 1},
    {u"UDS_SETBUDDYINT", 2},
    {u"UDS_ALIGNRIGHT", 4},
    {u"UDS_ALIGNLEFT", 8},
    {u"UDS_AUTOBUDDY", 0x10},
    {u"UDS_ARROWKEYS", 0x20},
    {u"UDS_HORZ", 0x40},
    {u"UDS_NOTHOUSANDS", 0x80},
    {u"MF_ENABLED", 0},
    {u"MF_UNCHECKED", 0},
    {u"MF_GRAYED", 1},
    {u"MF_DISABLED", 2},
    {u"MF_CHECKED", 8},
    {u"MF_POPUP", 0x10},
    {u"MF_MENUBARBREAK", 0x20},
    {u"MF_MENUBREAK", 0x40},
    {u"MF_SEPARATOR", 0x800},
};

// The list holds 158 distinct names. Equal counts plus every name being found therefore mean the
// dictionary holds exactly these names, with no extras.
TEST(Cdictionary, HoldsExactlyTheStyleNamesWithTheirDocumentedValues) {
    const Cdictionary& dictionary = Cdictionary::instance();
    // Pins the size of the list itself, so adding or dropping a row forces both counts to be
    // updated together.
    EXPECT_EQ(std::size(kDocumentedValues), 158u);
    EXPECT_EQ(dictionary.entries().size(), 158u);
    for (const auto& [name, value] : kDocumentedValues) {
        // Keys compare as exact UTF-16 sequences, so each listed spelling must match the stored
        // key unit for unit.
        auto it = dictionary.entries().find(std::u16string_view(name));
        // ASSERT rather than EXPECT, because the next line dereferences the iterator and would
        // read past end() if the name were missing. The message narrows each char16_t to char,
        // which is readable because every listed name is plain ASCII.
        ASSERT_NE(it, dictionary.entries().end())
            << std::string(name, name + std::char_traits<char16_t>::length(name));
        // Only names map to values, not values to names. Several names share a value, such as
        // SS_WORDELLIPSIS and SS_ELLIPSISMASK (both 0xC000) or TBS_HORZ, TBS_BOTTOM and TBS_RIGHT
        // (all 0).
        EXPECT_EQ(it->second, value) << std::string(name, name + std::char_traits<char16_t>::length(name));
    }
}

// Matching is case-sensitive and nothing is trimmed. A real style name absent from the table, such
// as WS_OVERLAPPEDWINDOW, gives the same 0 as an unknown name. A caller therefore cannot tell an
// unknown name from one whose value is 0, such as BS_PUSHBUTTON.
TEST(Cdictionary, NamesAreExactAndUnknownNamesAreZero) {
    const Cdictionary& dictionary = Cdictionary::instance();
    EXPECT_EQ(dictionary.lookup(u"WS_VISIBLE"), 0x10000000u);
    EXPECT_EQ(dictionary.lookup(u"ws_visible"), 0u);
    EXPECT_EQ(dictionary.lookup(u"WS_VISIBLE "), 0u);
    EXPECT_EQ(dictionary.lookup(u"WS_OVERLAPPEDWINDOW"), 0u);
    EXPECT_EQ(dictionary.lookup(u""), 0u);
}

// destroyInstance may be called twice in a row, and a later instance() call builds a full table
// again.
TEST(Cdictionary, IsMadeAgainAfterTheProcessEndsIt) {
    // Forces the instance to exist first, so the first destroyInstance() call has something to
    // destroy.
    Cdictionary::instance();
    Cdictionary::destroyInstance();
    Cdictionary::destroyInstance(); // ending an ended dictionary is harmless
    // MF_SEPARATOR is the last row of the list, so finding it suggests the rebuilt table is
    // complete rather than partly built.
    EXPECT_EQ(Cdictionary::instance().lookup(u"MF_SEPARATOR"), 0x800u);
}

} // namespace
