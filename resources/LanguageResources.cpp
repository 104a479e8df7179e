#include "resources/LanguageResources.h"

#include <windows.h>
#include <winuser.h>

namespace tavui {

namespace {

template <typename T> const T* find(const std::optional<ResourceTable<T>>& table, std::u16string_view name) {
    if (!table) {
        return nullptr;
    }
    auto it = table->find(name);
    return it == table->end() ? nullptr : &it->second;
}

uint32_t u32At(const std::vector<uint8_t>& data, size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

constexpr DWORD kIconFormatVersion = 0x00030000;

} // namespace

LanguageResources::~LanguageResources() {
    // The icons were made for this language and nothing outlives the language's resources that could
    // still draw them, so they end with it instead of staying behind in the process.
    for (const auto& [name, icon] : m_icons) {
        DestroyIcon(icon);
    }
}

const BitmapData* LanguageResources::getBitmap(std::u16string_view name) const {
    return find(m_set.bitmaps, name);
}

const BlobData* LanguageResources::getBlob(std::u16string_view name) const {
    return find(m_set.blobs, name);
}

const FontSpecification* LanguageResources::getFont(std::u16string_view name) const {
    return find(m_set.fonts, name);
}

HICON LanguageResources::getIcon(std::u16string_view name) {
    if (auto cached = m_icons.find(name); cached != m_icons.end()) {
        return cached->second;
    }
    const IconData* entry = find(m_set.icons, name);
    // The desired size is read from the record's own header (width at byte 4, doubled height at byte
    // 8), so an entry too short to hold them makes no icon.
    if (!entry || entry->data.size() < 12) {
        return nullptr;
    }
    const int width = int32_t(u32At(entry->data, 4));
    const int height = int32_t(u32At(entry->data, 8)) / 2;
    HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(entry->data.data()), DWORD(entry->data.size()),
                                          TRUE, kIconFormatVersion, width, height, LR_DEFAULTCOLOR);
    if (icon) {
        m_icons.emplace(std::u16string(name), icon);
    }
    return icon;
}

const ImageListData* LanguageResources::getImageList(std::u16string_view name) const {
    return find(m_set.imageLists, name);
}

int32_t LanguageResources::languageId() const {
    return m_set.languageId();
}

const std::u16string* LanguageResources::getString(std::u16string_view name) const {
    return find(m_set.strings, name);
}

} // namespace tavui
