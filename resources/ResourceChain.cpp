/*
 * Looks names up across the chain's languages in the order they were added and takes the first
 * answer; it also turns label texts into the text to show. The languages are pointers into the
 * repository that the chain owns.
 */
#include "resources/ResourceChain.h"

namespace tavui {

namespace {

// Asks each language in turn; null when the list is empty or no language has the name.
template <typename T, typename Lookup>
const T* firstAnswer(const std::vector<LanguageResources*>& languages, Lookup lookup) {
    for (LanguageResources* language : languages) {
        if (const T* found = lookup(*language)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

ResourceChain::ResourceChain(const std::string& path) : m_repository(path) {}

bool ResourceChain::addLanguage(int32_t languageId) {
    // The repository may give a block of another regional variant of the same primary language.
    LanguageResources* languages = m_repository.findLanguage(languageId);
    if (!languages) {
        return false;
    }
    m_languages.push_back(languages);
    return true;
}

const BitmapData* ResourceChain::getBitmap(std::u16string_view name) const {
    return firstAnswer<BitmapData>(m_languages, [&](LanguageResources& l) { return l.getBitmap(name); });
}

const FontSpecification* ResourceChain::getFont(std::u16string_view name) const {
    return firstAnswer<FontSpecification>(m_languages, [&](LanguageResources& l) { return l.getFont(name); });
}

const ImageListData* ResourceChain::getImageList(std::u16string_view name) const {
    return firstAnswer<ImageListData>(m_languages,
                                      [&](LanguageResources& l) { return l.getImageList(name); });
}

const std::u16string* ResourceChain::getString(std::u16string_view name) const {
    return firstAnswer<std::u16string>(m_languages, [&](LanguageResources& l) { return l.getString(name); });
}

bool ResourceChain::resolveText(std::u16string_view text, std::u16string& out, bool convertHotKey) const {
    // A string found by name is given as stored, without the "#" to "&" conversion.
    if (!text.empty() && text.front() == u'!') {
        if (const std::u16string* found = getString(text.substr(1))) {
            out = *found;
            return true;
        }
        // An unknown string name gives the text with its "!" kept and unconverted.
        out = text;
        return false;
    }
    out = text;
    if (convertHotKey) {
        // Only the first "#" changes: "A#b#c" becomes "A&b#c".
        if (size_t hash = out.find(u'#'); hash != std::u16string::npos) {
            out[hash] = u'&';
        }
    }
    return true;
}

} // namespace tavui
