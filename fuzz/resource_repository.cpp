// Arbitrary bytes as a resource repository: open it, then ask every language of its directory for every
// name it holds, through a chain as the engine would. Only the engine's own errors may come out.
#include "resources/ResourceChain.h"

#include "harness/TempDir.h"
#include "tavui/host.h"

#include <cstdint>
#include <cstdio>
#include <string>

using namespace tavui;

namespace {

const harness::TempDir& directory() {
    static harness::TempDir dir;
    return dir;
}

template <typename Table, typename Lookup> void askAll(const std::optional<Table>& table, Lookup lookup) {
    if (!table) {
        return;
    }
    for (const auto& [name, entry] : *table) {
        lookup(name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path =
        directory().write("fuzz.rsrc", std::string(reinterpret_cast<const char*>(data), size));
    try {
        ResourceChain chain(path);
        ResourceRepository& repository = chain.repository();
        for (int32_t id : repository.file().ids()) {
            try {
                // Each language is asked by its own id and by a regional variant that falls back to it.
                chain.addLanguage(id);
                chain.addLanguage(id ^ 0x400);
                LanguageResources* language = repository.findLanguage(id);
                if (!language) {
                    continue;
                }
                const ResourceSet& set = language->set();
                std::u16string out;
                askAll(set.strings, [&](const std::u16string& name) {
                    chain.resolveText(u"!" + name, out, true);
                    chain.resolveText(name, out, true);
                });
                askAll(set.bitmaps, [&](const std::u16string& name) {
                    if (const BitmapData* bitmap = chain.getBitmap(name)) {
                        bitmap->isDrawable();
                    }
                });
                askAll(set.imageLists, [&](const std::u16string& name) {
                    if (const ImageListData* list = chain.getImageList(name)) {
                        list->imageCount();
                        list->strip.isDrawable();
                    }
                });
                askAll(set.fonts, [&](const std::u16string& name) {
                    if (const FontSpecification* font = chain.getFont(name)) {
                        font->toPlatformFontRecord();
                    }
                });
                askAll(set.icons, [&](const std::u16string& name) { language->getIcon(name); });
                askAll(set.blobs, [&](const std::u16string& name) { language->getBlob(name); });
            } catch (const TavTextException&) {
                // A damaged block: the other languages are still asked.
            }
        }
    } catch (const TavTextException&) {
        // A damaged file head or directory.
    }
    return 0;
}
