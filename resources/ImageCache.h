// The images of one view: resolves image specifications to new image objects over device bitmaps and
// image lists that are made once per name and shared.
#pragma once

#include "resources/DeviceBitmap.h"
#include "resources/ResourceChain.h"
#include "resources/TavCImageList.h"
#include "resources/TavImage.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tavui {

class ImageCache {
public:
    // The chain must outlive the cache.
    explicit ImageCache(const ResourceChain& chain) : m_chain(chain) {}

    // Resolves a specification into a new image for the caller: type 4 names an image list (or, when
    // no language has a list of that name, a bitmap), type 1 a bitmap. Invalid specifications, types 2
    // and 3 and names no language has give false, and image is left empty.
    bool resolve(std::u16string_view specification, std::unique_ptr<TavImage>& image);

    size_t bitmapCount() const { return m_bitmaps.size(); }
    size_t imageListCount() const { return m_imageLists.size(); }

private:
    const ResourceChain& m_chain;
    std::map<std::u16string, std::unique_ptr<DeviceBitmap>, std::less<>> m_bitmaps;
    std::map<std::u16string, std::unique_ptr<TavCImageList>, std::less<>> m_imageLists;
};

} // namespace tavui
