// The look-ups of one language block, and the icons made from it.
#pragma once

#include "resources/ResourceSet.h"

#include <windef.h>

#include <string_view>

namespace tavui {

class LanguageResources {
public:
    // A view of the set, which must outlive it.
    explicit LanguageResources(const ResourceSet& set) : m_set(set) {}
    virtual ~LanguageResources();
    LanguageResources(const LanguageResources&) = delete;
    LanguageResources& operator=(const LanguageResources&) = delete;

    // Each look-up gives null when the block has no table of that kind or no entry of that name.
    virtual const BitmapData* getBitmap(std::u16string_view name) const;
    virtual const BlobData* getBlob(std::u16string_view name) const;
    virtual const FontSpecification* getFont(std::u16string_view name) const;
    // The icon made from the entry, made once per name; null when the entry is missing or does not make
    // an icon (tried again at the next request).
    virtual HICON getIcon(std::u16string_view name);
    virtual const ImageListData* getImageList(std::u16string_view name) const;
    virtual int32_t languageId() const;
    virtual const std::u16string* getString(std::u16string_view name) const;

    const ResourceSet& set() const { return m_set; }

private:
    const ResourceSet& m_set;
    ResourceTable<HICON> m_icons;
};

} // namespace tavui
