// The resource repository: the file and the language resources made from its blocks.
#pragma once

#include "resources/LanguageResources.h"
#include "resources/ResourceFile.h"

#include <map>
#include <memory>
#include <string>

namespace tavui {

class ResourceRepository {
public:
    // Opens the file and reads its directory. A file that cannot be opened gives an empty repository;
    // a file that is not a repository raises the file's errors (see ResourceFile::open).
    explicit ResourceRepository(const std::string& path);

    // The resources of a language: the block of exactly that id, else the lowest-numbered block of the
    // same primary language (the low 10 bits of the id), preferring one already in use. Null when the
    // repository has neither. Raises the block's errors when it is read for the first time.
    LanguageResources* findLanguage(int32_t languageId);

    ResourceFile& file() { return m_file; }
    const ResourceFile& file() const { return m_file; }

private:
    LanguageResources* load(int32_t blockId);

    ResourceFile m_file;
    // Declared after the file: the language resources view its blocks and end first.
    std::map<int32_t, std::unique_ptr<LanguageResources>> m_languages;
};

} // namespace tavui
