#include "resources/ResourceRepository.h"

namespace tavui {

namespace {

constexpr int32_t kPrimaryLanguageMask = 0x3FF;

bool samePrimaryLanguage(int32_t a, int32_t b) {
    return (a & kPrimaryLanguageMask) == (b & kPrimaryLanguageMask);
}

} // namespace

ResourceRepository::ResourceRepository(const std::string& path) {
    m_file.open(path);
}

LanguageResources* ResourceRepository::load(int32_t blockId) {
    ResourceSet* set = m_file.read(blockId);
    if (!set) {
        return nullptr;
    }
    auto languages = std::make_unique<LanguageResources>(*set);
    LanguageResources* result = languages.get();
    m_languages.emplace(blockId, std::move(languages));
    return result;
}

LanguageResources* ResourceRepository::findLanguage(int32_t languageId) {
    if (auto cached = m_languages.find(languageId); cached != m_languages.end()) {
        return cached->second.get();
    }
    if (m_file.directory().count(languageId) != 0) {
        return load(languageId);
    }
    // A regional variant that the file lacks falls back to its primary language: first a block already
    // in use, then the lowest-numbered block of the directory. The block is kept under its own id.
    for (const auto& [id, languages] : m_languages) {
        if (samePrimaryLanguage(id, languageId)) {
            return languages.get();
        }
    }
    for (const auto& [id, entry] : m_file.directory()) {
        if (samePrimaryLanguage(id, languageId)) {
            return load(id);
        }
    }
    return nullptr;
}

} // namespace tavui
