/*
 * Resolves an image specification text into a new image object for the caller. Device bitmaps and
 * image lists live in two maps keyed by name and are shared by every image of that name. Each
 * entry is made from the resource chain's first answer the first time its name is asked for.
 */
#include "resources/ImageCache.h"

#include "resources/ImageSpecification.h"
#include "resources/TavBitmap.h"
#include "resources/TavImageList.h"

namespace tavui {

bool ImageCache::resolve(std::u16string_view specification, std::unique_ptr<TavImage>& image) {
    // Cleared first so that every false return leaves image empty.
    image.reset();
    const auto spec = ImageSpecification::parse(specification);
    if (!spec) {
        return false;
    }
    if (spec->type == ImageSpecification::kImageList) {
        auto found = m_imageLists.find(spec->name);
        if (found == m_imageLists.end()) {
            if (const ImageListData* data = m_chain.getImageList(spec->name)) {
                auto list = std::make_unique<TavCImageList>(*data);
                // Overlays come with the first image text that makes the list; later ones change nothing.
                for (size_t j = 0; j < spec->overlays.size(); ++j) {
                    if (spec->overlays[j] >= 0) {
                        list->setOverlay(spec->overlays[j], int32_t(j + 1));
                    }
                }
                found = m_imageLists.emplace(spec->name, std::move(list)).first;
            }
        }
        if (found != m_imageLists.end()) {
            // Made over the shared list with the parsed index, which is not checked here.
            image = std::make_unique<TavImageList>(*found->second, spec->index);
            return true;
        }
    } else if (spec->type != ImageSpecification::kBitmap) {
        return false;
    }
    auto found = m_bitmaps.find(spec->name);
    if (found == m_bitmaps.end()) {
        const BitmapData* data = m_chain.getBitmap(spec->name);
        if (!data) {
            return false;
        }
        // Only names the chain knows get an entry, so a missing name is asked of the chain again
        // at each request.
        found = m_bitmaps.emplace(spec->name, std::make_unique<DeviceBitmap>(*data)).first;
    }
    image = std::make_unique<TavBitmap>(*found->second);
    return true;
}

} // namespace tavui
