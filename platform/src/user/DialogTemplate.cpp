// Reading dialog templates with a bound on every field.
#include "DialogTemplate.h"
#include "TemplateReader.h"

namespace tvp::user {

namespace {

// 0x0000: none; 0xFFFF and a WORD: an ordinal; anything else begins a string.
bool readName(TemplateReader& r, TemplateName& out) {
    // The name is reset first so that fields from a previous name never survive a failed or
    // shorter read.
    out = TemplateName{};
    WORD first;
    // Peeking leaves the position unchanged, so the marker WORD is consumed by the branch that
    // matches its form, and a string is read starting with its first character.
    if (!r.peekWord(first)) {
        return false;
    }
    if (first == 0) {
        return r.word(first);
    }
    out.present = true;
    if (first == 0xFFFF) {
        out.isOrdinal = true;
        return r.word(first) && r.word(out.ordinal);
    }
    return r.string(out.text);
}

// Field order differs by form: the extended form reads helpId, exStyle, style, and its identifier
// is a DWORD, while the standard form reads style, exStyle and a WORD identifier, widened here.
bool readItem(TemplateReader& r, bool extended, DialogItemTemplate& item) {
    if (!r.align4()) {
        return false;
    }
    if (extended) {
        if (!r.dword(item.helpId) || !r.dword(item.exStyle) || !r.dword(item.style)) {
            return false;
        }
    } else if (!r.dword(item.style) || !r.dword(item.exStyle)) {
        return false;
    }
    if (!r.shortValue(item.x) || !r.shortValue(item.y) || !r.shortValue(item.cx) || !r.shortValue(item.cy)) {
        return false;
    }
    if (extended) {
        if (!r.dword(item.id)) {
            return false;
        }
    } else {
        WORD id;
        if (!r.word(id)) {
            return false;
        }
        item.id = id;
    }
    WORD extra;
    if (!readName(r, item.className) || !readName(r, item.title) || !r.word(extra)) {
        return false;
    }
    if (!item.className.present) {
        return false; // a control needs a class
    }
    if (extra == 0) {
        return true;
    }
    // In the standard form the count includes its own WORD; the extended form counts the data alone.
    if (!extended) {
        // For example, a standard count of 6 leaves 4 bytes for creationData. A count of 1 cannot
        // even cover its own WORD and is rejected.
        if (extra < 2) {
            return false;
        }
        extra -= 2;
    }
    return r.bytes(extra, item.creationData);
}

} // namespace

// Any ordinal outside 0x0080 to 0x0085 gives null.
LPCWSTR standardClassOfOrdinal(WORD ordinal) {
    switch (ordinal) {
    case 0x0080:
        return u"Button";
    case 0x0081:
        return u"Edit";
    case 0x0082:
        return u"Static";
    case 0x0083:
        return u"ListBox";
    case 0x0084:
        return u"ScrollBar";
    case 0x0085:
        return u"ComboBox";
    default:
        return nullptr;
    }
}

// On failure, out may keep the fields read before the one that failed.
bool parseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out) {
    out = DialogTemplate{};
    if (!data) {
        return false;
    }
    TemplateReader r(data, size);
    WORD first;
    WORD second;
    if (!r.word(first) || !r.word(second)) {
        return false;
    }
    WORD count;
    // Any other pair is a standard template whose first two WORDs are the low and high halves of
    // its style. For example, 0x00C0 followed by 0x80C8 gives the style 0x80C800C0.
    if (first == 1 && second == 0xFFFF) {
        out.extended = true;
        if (!r.dword(out.helpId) || !r.dword(out.exStyle) || !r.dword(out.style)) {
            return false;
        }
    } else {
        out.style = DWORD(first) | DWORD(second) << 16;
        if (!r.dword(out.exStyle)) {
            return false;
        }
    }
    if (!r.word(count) || !r.shortValue(out.x) || !r.shortValue(out.y) || !r.shortValue(out.cx) ||
        !r.shortValue(out.cy)) {
        return false;
    }
    if (!readName(r, out.menu) || !readName(r, out.className) || !r.string(out.title)) {
        return false;
    }
    // DS_FIXEDSYS alone reads no font fields. Weight, italic and charset exist only in the
    // extended form.
    if (out.style & (DS_SETFONT | DS_FIXEDSYS)) {
        if (out.style & DS_SETFONT) {
            out.hasFont = true;
            if (!r.word(out.pointSize)) {
                return false;
            }
            if (out.extended && (!r.word(out.weight) || !r.byte(out.italic) || !r.byte(out.charset))) {
                return false;
            }
            if (!r.string(out.face)) {
                return false;
            }
        }
    }
    // The count comes from the template, so at most 65535 items are made. Items are read in order,
    // and any one that fails rejects the whole template.
    out.items.resize(count);
    for (DialogItemTemplate& item : out.items) {
        if (!readItem(r, out.extended, item)) {
            return false;
        }
    }
    return true;
}

} // namespace tvp::user
