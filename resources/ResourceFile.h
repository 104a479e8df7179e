// The resource repository file: its directory of language blocks, read when the file is opened, and
// the blocks read so far. The file is open only while the directory or a block is read.
#pragma once

#include "resources/ResourceSet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavui {

class ResourceFile {
public:
    struct DirectoryEntry {
        int32_t languageId{0};
        uint64_t offset{0}; // of the block's payload: right after its 8-byte head
        uint32_t size{0};
    };

    // Section type ids of a language block.
    enum SectionType : uint32_t {
        kStrings = 0,
        kBitmaps = 1,
        kBlobs = 2,
        kIcons = 3,
        kImageLists = 4,
        kFonts = 5,
    };

    // A repository holds every language of a driver UI with its images; the largest real ones are a
    // few MiB. Only the directory and the blocks asked for are read, but one block may span the whole
    // file and is held twice while it is parsed, so the limit bounds what a hostile file can cost.
    static constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;

    // Reads the directory. A file that cannot be opened gives false and leaves the directory empty.
    // Raises "Repository not good" when the path names no regular file (a directory, named pipe or
    // device: these are refused without waiting on them) or a file larger than kMaxFileBytes, and
    // "Invalid resource format" when it is not a repository or its directory does not fit in the file.
    bool open(const std::string& path);
    // The block of a language, read on first request and kept; null when the directory has no such
    // language or the file cannot be opened again. Raises "Invalid resource format" for a block that
    // does not fit its lengths and "Unknown resource type id" for a section of an unknown type; a block
    // that fails is not kept.
    ResourceSet* read(int32_t languageId);
    // The directory's language ids, ascending.
    std::vector<int32_t> ids() const;

    const std::map<int32_t, DirectoryEntry>& directory() const { return m_directory; }
    const std::string& path() const { return m_path; }
    // Why the file could not be opened or was refused at the last open or block read ("PATH: REASON"),
    // for tools that show more than the engine's fixed text; empty when it was opened.
    const std::string& openError() const { return m_openError; }

    // Reads the sections of one block payload into a new set.
    static std::unique_ptr<ResourceSet> parseBlock(int32_t languageId, const uint8_t* payload, size_t size);

private:
    std::string m_path;
    std::string m_openError;
    std::map<int32_t, DirectoryEntry> m_directory;
    std::map<int32_t, std::unique_ptr<ResourceSet>> m_loaded;
};

} // namespace tavui
