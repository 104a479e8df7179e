// Dialog templates, read into a record: the DLGTEMPLATE and DLGTEMPLATEEX forms, with the menu, class,
// title and control classes as strings or ordinals.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tvp::user {

// A name in a template: none, an ordinal (0xFFFF and a WORD) or a string.
struct TemplateName {
    bool present{false};
    bool isOrdinal{false};
    WORD ordinal{0};
    std::u16string text;
    // The name as a Windows API takes it: null, MAKEINTRESOURCE(ordinal), or the text.
    LPCWSTR asParameter() const {
        if (!present) {
            return nullptr;
        }
        return isOrdinal ? MAKEINTRESOURCEW(ordinal) : text.c_str();
    }
};

struct DialogItemTemplate {
    DWORD helpId{0};
    DWORD style{0};
    DWORD exStyle{0};
    short x{0};
    short y{0};
    short cx{0};
    short cy{0};
    DWORD id{0};
    TemplateName className; // ordinals 0x0080 to 0x0085 name the standard classes
    TemplateName title;
    std::vector<BYTE> creationData;
};

struct DialogTemplate {
    bool extended{false};
    DWORD helpId{0};
    DWORD style{0};
    DWORD exStyle{0};
    short x{0};
    short y{0};
    short cx{0};
    short cy{0};
    TemplateName menu;
    TemplateName className;
    std::u16string title;
    bool hasFont{false};
    WORD pointSize{0};
    WORD weight{0};
    BYTE italic{0};
    BYTE charset{0};
    std::u16string face;
    std::vector<DialogItemTemplate> items;
};

// Reads a template of size bytes. False when it is malformed or any count, name or creation data runs
// past its end.
bool parseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out);

// Templates in memory carry no size: they are read with this bound, following their own counts.
constexpr size_t kUnsizedDialogTemplateLimit = size_t(1) << 20;

// The class name of a standard control ordinal (0x0080 "Button" ... 0x0085 "ComboBox"), or null.
LPCWSTR standardClassOfOrdinal(WORD ordinal);

} // namespace tvp::user
