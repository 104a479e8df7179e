// The languages of the user interface in the order of look-up, over one repository: every look-up by
// name asks them in turn and takes the first answer.
#pragma once

#include "resources/ResourceRepository.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavui {

class ResourceChain {
public:
    // Opens the repository at path; the chain starts without languages.
    explicit ResourceChain(const std::string& path);

    // Appends the repository's resources for a language (with primary-language fall-back); false, and
    // the chain unchanged, when the repository has none. A language may stand in the chain twice.
    bool addLanguage(int32_t languageId);

    const BitmapData* getBitmap(std::u16string_view name) const;
    const FontSpecification* getFont(std::u16string_view name) const;
    const ImageListData* getImageList(std::u16string_view name) const;
    const std::u16string* getString(std::u16string_view name) const;

    // Turns a label of the UI document into the text to show. A text that begins with "!" names a
    // string: the first language that has it gives the text unchanged; when none has it, out receives
    // the text itself and the result is false. Any other text is taken as it is, except that with
    // convertHotKey its first "#" becomes "&", the mnemonic mark of the controls.
    bool resolveText(std::u16string_view text, std::u16string& out, bool convertHotKey) const;

    const std::vector<LanguageResources*>& languages() const { return m_languages; }
    ResourceRepository& repository() { return m_repository; }

private:
    ResourceRepository m_repository;
    std::vector<LanguageResources*> m_languages; // owned by the repository
};

} // namespace tavui
