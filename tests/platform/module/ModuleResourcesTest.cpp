// Module resources as data: a module carries them in a section of its file, found in memory while it is
// loaded and parsed from the file's bytes when it is only read, so that reading a module never runs it.
// The sample module double (double/SampleModule.cpp) writes a marker file from its constructor when
// TAVUI_SAMPLE_MODULE_MARKER names one.
#include <libloaderapi.h>
#include <oleauto.h>
#include <winbase.h>

#include <harness/TempDir.h>
#include <tvp/ModuleResourceFormat.h>
#include <tvp/codepage.h>
#include <tvp/module.h>
#include <tvp/text.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Holds the sample module's path as UTF-16, for the wide-character loader calls.
const std::u16string kSample = tvp::fromUtf8(TAVUI_SAMPLE_MODULE);

// A successful stat is all that is checked. The tests use it only to find the constructor's marker
// file.
bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Reads the whole file as raw bytes, so zeros are kept. A file that cannot be opened reads as the
// empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text of a resource, or "error N" with the last error when it cannot be found or read.
std::string resourceText(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language = 0) {
    // The last error is cleared first, so the number reported comes from this lookup alone.
    SetLastError(0);
    HRSRC resource = FindResourceExW(module, type, name, language);
    if (!resource) {
        return "error " + std::to_string(GetLastError());
    }
    const void* bytes = LockResource(LoadResource(module, resource));
    if (!bytes) {
        return "error " + std::to_string(GetLastError());
    }
    // The length comes from SizeofResource, not from a terminator, so an empty resource gives ""
    // and embedded zeros are kept.
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, resource));
}

// Only the result code matters here. A library that loads is released at once.
HRESULT loadTypeLib(const std::u16string& path) {
    ITypeLib* library = nullptr;
    HRESULT hr = LoadTypeLib(path.c_str(), &library);
    if (library) {
        library->Release();
    }
    return hr;
}

// What reading a file as data answers: the handle's error, or the resource SAMPLE 7.
std::string readAsData(const std::string& path) {
    SetLastError(0);
    // Only the data flag is used, so success hands back a handle whose resources are read but
    // whose code is never run.
    HMODULE module = LoadLibraryExW(tvp::fromUtf8(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        return "load error " + std::to_string(GetLastError());
    }
    std::string text = resourceText(module, u"SAMPLE", MAKEINTRESOURCEW(7));
    // A successful load must also free without error. The check sits here so that every caller
    // gets it.
    EXPECT_TRUE(FreeLibrary(module));
    return text;
}

// Where the parts of a module file lie, taken from a module the build made.
struct Layout {
    size_t sectionHeaders;  // file offset of the section header table
    size_t sectionCount;
    size_t resourceHeader;  // file offset of the resource section's header
    size_t section;         // file offset of the resource section's bytes
    size_t sectionSize;
    size_t table;           // file offset of the resource table
    size_t namesHeader;     // file offset of the section name table's header
    size_t sectionName;     // file offset of the resource section's name
};

// Reads the 64-bit ELF header and the section headers with memcpy, so alignment does not matter.
// It finds the section whose name equals kSectionName. The offsets are taken on trust, which is
// why it runs only on the unmodified module in SetUp. Fields stay zero if no section matches.
Layout layoutOf(const std::string& file) {
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    Layout layout{};
    layout.sectionHeaders = header.e_shoff;
    layout.sectionCount = header.e_shnum;
    // The section name table's header is the e_shstrndx-th entry of the header table.
    layout.namesHeader = header.e_shoff + header.e_shstrndx * sizeof(Elf64_Shdr);
    Elf64_Shdr names;
    std::memcpy(&names, file.data() + layout.namesHeader, sizeof names);
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        std::memcpy(&section, file.data() + header.e_shoff + i * sizeof section, sizeof section);
        // A section's name is a zero-terminated text at sh_name within the name table's bytes.
        if (std::strcmp(file.data() + names.sh_offset + section.sh_name, tvp::modres::kSectionName) == 0) {
            layout.resourceHeader = header.e_shoff + i * sizeof section;
            layout.section = section.sh_offset;
            layout.sectionSize = section.sh_size;
            // The resource table starts kNoteDescAt bytes into the section, inside the note that
            // holds it.
            layout.table = section.sh_offset + tvp::modres::kNoteDescAt;
            layout.sectionName = names.sh_offset + section.sh_name;
        }
    }
    return layout;
}

// Writes the raw bytes of value at a file offset, in host byte order. The damage cases use it to
// patch single fields.
template <class T> void put(std::string& file, size_t at, T value) {
    std::memcpy(file.data() + at, &value, sizeof value);
}

// Reads a little 32-bit field the same way put writes one.
uint32_t get32(const std::string& file, size_t at) {
    uint32_t value;
    std::memcpy(&value, file.data() + at, sizeof value);
    return value;
}

class ModuleResources : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh copy of the module bytes, so damage done in one test never
        // reaches another.
        m_module = readAll(TAVUI_SAMPLE_MODULE);
        // The file must be larger than the ELF header before layoutOf copies that header out of
        // it.
        ASSERT_GT(m_module.size(), sizeof(Elf64_Ehdr));
        m_layout = layoutOf(m_module);
        ASSERT_NE(m_layout.section, 0u) << "the sample module has its resource section";
    }
    // Holds the temporary directory for the marker, the pipe and the rewritten modules.
    harness::TempDir m_dir;
    std::string m_module;
    Layout m_layout{};
};

TEST_F(ModuleResources, ReadingAModuleAsDataNeverRunsIt) {
    const std::string marker = m_dir.file("constructor-ran");
    // The variable is set before any load, so running the constructor during any read would leave
    // the file behind.
    setenv("TAVUI_SAMPLE_MODULE_MARKER", marker.c_str(), 1);

    // Loading the embedded type library counts as a read as well, so it must not run the module
    // either.
    EXPECT_EQ(loadTypeLib(kSample), S_OK) << "the module embeds a type library";
    // Each of the data-only flag combinations must serve the same resource without executing
    // anything.
    for (DWORD flags : {DWORD(LOAD_LIBRARY_AS_DATAFILE), DWORD(LOAD_LIBRARY_AS_IMAGE_RESOURCE),
                        DWORD(LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)}) {
        HMODULE data = LoadLibraryExW(kSample.c_str(), nullptr, flags);
        ASSERT_NE(data, nullptr) << flags;
        EXPECT_EQ(resourceText(data, u"SAMPLE", MAKEINTRESOURCEW(7)), "hello") << flags;
        EXPECT_TRUE(FreeLibrary(data));
    }
    std::vector<BYTE> bytes;
    ASSERT_TRUE(tvp::readModuleResource(kSample, u"sample", MAKEINTRESOURCEW(7), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
    EXPECT_FALSE(exists(marker)) << "reading the module ran its code";
    // Reads are not listed among the loaded modules.
    EXPECT_EQ(GetModuleHandleW(u"SampleModule.dll"), nullptr);

    // Loaded to run, the same module does run its constructor, which is what makes the marker's
    // absence above mean something; its resources then come from its mapped image.
    HMODULE running = LoadLibraryW(kSample.c_str());
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(exists(marker));
    EXPECT_EQ(resourceText(running, u"SAMPLE", MAKEINTRESOURCEW(7)), "hello");
    // The marker is removed, so the later check shows that neither the file read nor FreeLibrary
    // ran the constructor again.
    std::remove(marker.c_str());
    // A module that is loaded is still read from its file, not run again or asked.
    ASSERT_TRUE(tvp::readModuleResource(kSample, u"TEXT", MAKEINTRESOURCEW(2), bytes));
    // The resource comes from the file even while the module is loaded.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Hallo");
    EXPECT_TRUE(FreeLibrary(running));
    EXPECT_FALSE(exists(marker));
    // The variable is cleared, so no later test's load writes a marker.
    unsetenv("TAVUI_SAMPLE_MODULE_MARKER");
}

TEST_F(ModuleResources, ADataHandleServesResourcesAndNothingElse) {
    HMODULE data = LoadLibraryExW(kSample.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data, nullptr);

    struct Case {
        LPCWSTR type;
        LPCWSTR name;
        WORD language;
        std::string expected;
    };
    // These texts are the expected answers for a missing type, a missing name and a missing
    // language.
    const std::string typeMissing = "error " + std::to_string(ERROR_RESOURCE_TYPE_NOT_FOUND);
    const std::string nameMissing = "error " + std::to_string(ERROR_RESOURCE_NAME_NOT_FOUND);
    const std::string langMissing = "error " + std::to_string(ERROR_RESOURCE_LANG_NOT_FOUND);
    // Type and name texts match without regard to case. "#n" means the number n, and leading zeros
    // are allowed, so "#0007" finds 7. "#" has no number, "#70000" does not fit 16 bits and "#x"
    // is not a number, so all three find no name. A language given explicitly must exist exactly.
    const Case cases[] = {
        {u"SAMPLE", MAKEINTRESOURCEW(7), 0, "hello"},
        {u"sample", u"#7", 0, "hello"},               // texts without regard to case, "#n" as the number
        {u"Sample", u"#0007", 0, "hello"},
        {u"#1", u"#1", 0, "error " + std::to_string(ERROR_RESOURCE_TYPE_NOT_FOUND)},
        {u"TEXT", u"welcome", 0x407, "Willkommen"},
        {u"TEXT", u"WELCOME", 0x409, "Welcome"},
        {u"TEXT", u"WELCOME", 0x40C, langMissing}, // a language asked for must be there
        {u"TEXT", MAKEINTRESOURCEW(3), 0, nameMissing},
        {u"TEXT", u"#", 0, nameMissing},
        {u"TEXT", u"#70000", 0, nameMissing},
        {u"SAMPLE", u"#x", 0, nameMissing},
        {MAKEINTRESOURCEW(99), MAKEINTRESOURCEW(7), 0, typeMissing},
        {u"EMPTY", MAKEINTRESOURCEW(1), 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resourceText(data, c.type, c.name, c.language), c.expected)
            << tvp::toUtf8(IS_INTRESOURCE(c.type) ? u"#number" : c.type) << " "
            << tvp::toUtf8(IS_INTRESOURCE(c.name) ? u"#number" : c.name);
    }
    // FindResourceW takes the name before the type, unlike FindResourceExW, so this asks for type
    // TYPELIB with name 1.
    HRSRC typelib = FindResourceW(data, MAKEINTRESOURCEW(1), u"TYPELIB");
    ASSERT_NE(typelib, nullptr);
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(data, typelib)), "TVTYPLIB", 8), 0);

    // Nothing that needs code: no exports, no file name, not among the loaded modules.
    SetLastError(0);
    // A data handle has no exports. The lookup fails with ERROR_INVALID_HANDLE rather than
    // ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(GetProcAddress(data, "sampleAnswer"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    char16_t path[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(data, path, MAX_PATH), 0u);
    EXPECT_EQ(GetModuleHandleW(u"SampleModule.dll"), nullptr);

    // Once freed, neither the handle nor its resources answer.
    HGLOBAL loaded = LoadResource(data, typelib);
    EXPECT_TRUE(FreeLibrary(data));
    SetLastError(0);
    // A second free of the same handle fails, because the first free ended the handle.
    EXPECT_FALSE(FreeLibrary(data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LockResource(loaded), nullptr);
    EXPECT_EQ(SizeofResource(data, typelib), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
}

// When no language is asked for, the user's default language is tried first, then its primary
// language, then the neutral one, and finally the first entry there is.
TEST_F(ModuleResources, WithoutALanguageTheUsersLanguageIsPreferred) {
    HMODULE data = LoadLibraryExW(kSample.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data, nullptr);
    struct Case {
        LANGID user;
        LPCWSTR name;
        std::string expected;
    };
    const Case cases[] = {
        {0x409, u"WELCOME", "Welcome"},              // the user's own language
        {0x407, u"WELCOME", "Willkommen"},
        {0xC07, u"WELCOME", "Willkommen"},           // Austrian German: the primary language
        {0x40C, u"WELCOME", "Hi"},                   // French: the neutral one
        {0x409, MAKEINTRESOURCEW(2), "Hallo"},       // German only: the first there is
    };
    for (const auto& c : cases) {
        // The previous user language is restored after each case, so later cases and tests start
        // from the real setting.
        LANGID previous = tvp::setUserDefaultLangID(c.user);
        EXPECT_EQ(resourceText(data, u"TEXT", c.name), c.expected) << std::hex << c.user;
        tvp::setUserDefaultLangID(previous);
    }
    EXPECT_TRUE(FreeLibrary(data));
}

TEST_F(ModuleResources, TheFileAndTheMappedImageHoldTheSameResources) {
    // The engine module's own file is opened again as data. Its resources must equal those of the
    // engine's mapped image, and it must get a separate handle.
    HMODULE engine = tvp::engineModule();
    char16_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(engine, path, MAX_PATH), 0u);
    HMODULE data = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, engine);
    const std::string fromFile = resourceText(data, u"TYPELIB", MAKEINTRESOURCEW(1));
    EXPECT_EQ(fromFile.substr(0, 8), "TVTYPLIB");
    EXPECT_EQ(resourceText(engine, u"TYPELIB", MAKEINTRESOURCEW(1)), fromFile);
    EXPECT_TRUE(FreeLibrary(data));

    // The test program itself carries no resources.
    EXPECT_EQ(resourceText(nullptr, u"TYPELIB", MAKEINTRESOURCEW(1)),
              "error " + std::to_string(ERROR_RESOURCE_DATA_NOT_FOUND));
}

TEST_F(ModuleResources, FilesThatAreNoModulesAreRefusedAtOnce) {
    // Only the 64-byte header is kept, with its class byte changed, so this file is refused on its
    // class alone.
    std::string elf32 = m_module.substr(0, 64);
    elf32[EI_CLASS] = ELFCLASS32;
    std::string bigEndian = m_module;
    bigEndian[EI_DATA] = ELFDATA2MSB;
    std::string relocatable = m_module;
    // ET_REL marks an object file, which cannot be loaded even though the rest of the file is a
    // sound module.
    put<Elf64_Half>(relocatable, offsetof(Elf64_Ehdr, e_type), ET_REL);
    const std::string fifo = m_dir.file("pipe");
    // Nothing ever writes into the pipe, so this case only finishes if the reader refuses it
    // without waiting for data.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string unreadable = m_dir.write("unreadable.so", m_module);
    chmod(unreadable.c_str(), 0);
    // Root ignores file permissions, so the unreadable copy is read after all and gives the
    // sample's "hello".
    const bool root = geteuid() == 0; // permissions do not hold root back

    struct Case {
        std::string name;
        std::string path;
        std::string expected;
        HRESULT typeLibrary;
    };
    const std::string badFormat = "load error " + std::to_string(ERROR_BAD_EXE_FORMAT);
    // The fourth column holds LoadTypeLib's answer. It tells an empty file, a text file and
    // missing or unloadable files apart. A plain type library file loads as a type library but is
    // not a module.
    const Case cases[] = {
        {"missing", m_dir.file("absent.so"), "load error " + std::to_string(ERROR_FILE_NOT_FOUND),
         TYPE_E_CANTLOADLIBRARY},
        {"empty", m_dir.write("empty.so", ""), badFormat, TYPE_E_INVDATAREAD},
        {"text", m_dir.write("text.so", "not a module at all, just text"), badFormat, TYPE_E_UNSUPFORMAT},
        {"a type library", TAVUI_BINARY_DIR "/generated/ZorOV.tlb", badFormat, S_OK},
        {"ELF32", m_dir.write("elf32.so", elf32), badFormat, TYPE_E_CANTLOADLIBRARY},
        {"big-endian", m_dir.write("msb.so", bigEndian), badFormat, TYPE_E_CANTLOADLIBRARY},
        {"relocatable object", m_dir.write("object.o", relocatable), badFormat, TYPE_E_CANTLOADLIBRARY},
        {"directory", m_dir.path(), badFormat, TYPE_E_CANTLOADLIBRARY},
        {"named pipe", fifo, badFormat, TYPE_E_CANTLOADLIBRARY},
        {"device", "/dev/zero", badFormat, TYPE_E_CANTLOADLIBRARY},
        {"unreadable", unreadable,
         root ? std::string("hello") : "load error " + std::to_string(ERROR_ACCESS_DENIED),
         root ? S_OK : TYPE_E_CANTLOADLIBRARY},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readAsData(c.path), c.expected) << c.name;
        EXPECT_EQ(loadTypeLib(tvp::fromUtf8(c.path)), c.typeLibrary) << c.name;
    }
    // A sound module without resources (the C library) loads as data and has none.
    Dl_info info{};
    // dladdr gives the path of the file that holds dlopen, which is a sound module without this
    // resource section.
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&dlopen), &info));
    EXPECT_EQ(readAsData(info.dli_fname), "error " + std::to_string(ERROR_RESOURCE_DATA_NOT_FOUND));
    EXPECT_EQ(loadTypeLib(tvp::fromUtf8(info.dli_fname)), TYPE_E_CANTLOADLIBRARY);
}

TEST_F(ModuleResources, DamagedModulesAreRefused) {
    const Layout& at = m_layout;
    // The first entry comes straight after the table header. The entry cases patch fields at
    // offsets from here.
    const size_t firstEntry = at.table + tvp::modres::kHeaderSize;
    namespace entry = tvp::modres::entry;
    const std::string badFormat = "load error " + std::to_string(ERROR_BAD_EXE_FORMAT);
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        std::string expected;
    };
    // Each case damages one field, and every damaged file must be refused as a bad format. The
    // exception is the last case, which turns into a module that has no resources.
    const Case cases[] = {
        {"section headers past the end",
         [&](std::string& f) { put<Elf64_Off>(f, offsetof(Elf64_Ehdr, e_shoff), f.size()); }, badFormat},
        {"section headers whose end wraps",
         [&](std::string& f) { put<Elf64_Off>(f, offsetof(Elf64_Ehdr, e_shoff), ~Elf64_Off(0) - 8); }, badFormat},
        {"section headers over the ELF header",
         [&](std::string& f) { put<Elf64_Off>(f, offsetof(Elf64_Ehdr, e_shoff), 8); }, badFormat},
        {"more section headers than the file holds",
         [&](std::string& f) { put<Elf64_Half>(f, offsetof(Elf64_Ehdr, e_shnum), 0xFEFF); }, badFormat},
        {"an extended section count that overflows",
         [&](std::string& f) {
             // An e_shnum of zero sends readers to section 0's sh_size for the count. 2^60 headers
             // of 64 bytes each would need 2^66 bytes, which overflows 64 bits.
             put<Elf64_Half>(f, offsetof(Elf64_Ehdr, e_shnum), 0);
             put<Elf64_Xword>(f, at.sectionHeaders + offsetof(Elf64_Shdr, sh_size), Elf64_Xword(1) << 60);
         },
         badFormat},
        {"section headers of another size",
         [&](std::string& f) { put<Elf64_Half>(f, offsetof(Elf64_Ehdr, e_shentsize), 40); }, badFormat},
        {"a name table index out of range",
         [&](std::string& f) { put<Elf64_Half>(f, offsetof(Elf64_Ehdr, e_shstrndx), Elf64_Half(at.sectionCount)); },
         badFormat},
        {"a name table past the end",
         [&](std::string& f) { put<Elf64_Off>(f, at.namesHeader + offsetof(Elf64_Shdr, sh_offset), f.size() - 2); },
         badFormat},
        {"a section name past the name table",
         [&](std::string& f) { put<Elf64_Word>(f, at.resourceHeader + offsetof(Elf64_Shdr, sh_name), 0x7FFFFFFF); },
         badFormat},
        {"the section past the end",
         [&](std::string& f) { put<Elf64_Off>(f, at.resourceHeader + offsetof(Elf64_Shdr, sh_offset), f.size()); },
         badFormat},
        {"the section of a huge size",
         [&](std::string& f) { put<Elf64_Xword>(f, at.resourceHeader + offsetof(Elf64_Shdr, sh_size), ~Elf64_Xword(0)); },
         badFormat},
        {"the section over the ELF header",
         [&](std::string& f) { put<Elf64_Off>(f, at.resourceHeader + offsetof(Elf64_Shdr, sh_offset), 0); }, badFormat},
        {"the section over the section headers",
         [&](std::string& f) {
             // The section now starts 8 bytes before the header table and runs 64 bytes, so it
             // overlaps 56 bytes of the table.
             put<Elf64_Off>(f, at.resourceHeader + offsetof(Elf64_Shdr, sh_offset), at.sectionHeaders - 8);
             put<Elf64_Xword>(f, at.resourceHeader + offsetof(Elf64_Shdr, sh_size), 64);
         },
         badFormat},
        {"the section of another type",
         [&](std::string& f) { put<Elf64_Word>(f, at.resourceHeader + offsetof(Elf64_Shdr, sh_type), SHT_PROGBITS); },
         badFormat},
        {"a note name longer than the section",
         [&](std::string& f) { put<uint32_t>(f, at.section, 0xFFFFFFF0); }, badFormat},
        {"a note larger than the section",
         [&](std::string& f) { put<uint32_t>(f, at.section + 4, uint32_t(at.sectionSize)); }, badFormat},
        {"a table of another format",
         [&](std::string& f) { f[at.table] = 'X'; }, badFormat},
        {"a table of a later version",
         [&](std::string& f) { put<uint32_t>(f, at.table + tvp::modres::header::kVersion, 2); }, badFormat},
        {"a table larger than its note",
         [&](std::string& f) {
             // The note's descriptor size is the word at section + 4. The table claims 8 bytes
             // more than that.
             put<uint32_t>(f, at.table + tvp::modres::header::kTableSize, get32(f, at.section + 4) + 8);
         },
         badFormat},
        {"an entry count that overflows",
         [&](std::string& f) { put<uint32_t>(f, at.table + tvp::modres::header::kEntryCount, 0xFFFFFFFF); },
         badFormat},
        {"entries that start inside the header",
         [&](std::string& f) { put<uint32_t>(f, at.table + tvp::modres::header::kEntriesOffset, 4); }, badFormat},
        {"data whose end wraps",
         [&](std::string& f) {
             // 0xFFFFFFF0 + 0x20 wraps in 32 bits to 0x10, which lies inside the table, so a range
             // check that only adds offset and size is not enough.
             put<uint32_t>(f, firstEntry + entry::kDataOffset, 0xFFFFFFF0);
             put<uint32_t>(f, firstEntry + entry::kDataSize, 0x20);
         },
         badFormat},
        {"data past the table",
         [&](std::string& f) { put<uint32_t>(f, firstEntry + entry::kDataSize, 0x7FFFFFFF); }, badFormat},
        {"data over the entries",
         [&](std::string& f) { put<uint32_t>(f, firstEntry + entry::kDataOffset, tvp::modres::kHeaderSize); },
         badFormat},
        {"a name text past the table",
         [&](std::string& f) { put<uint32_t>(f, firstEntry + entry::kTypeLength, 0xFFFF); }, badFormat},
        {"a number out of range",
         [&](std::string& f) { put<uint32_t>(f, firstEntry + entry::kNameValue, 0x10000); }, badFormat},
        {"a language out of range",
         [&](std::string& f) { put<uint32_t>(f, firstEntry + entry::kLanguage, 0x10000); }, badFormat},
        {"one resource listed twice",
         [&](std::string& f) {
             // Copies the first entry over the second, so the same resource appears twice.
             f.replace(firstEntry + tvp::modres::kEntrySize, tvp::modres::kEntrySize, f, firstEntry,
                       tvp::modres::kEntrySize);
         },
         badFormat},
        {"the section under another name (a sound module without resources)",
         [&](std::string& f) { f[at.sectionName + 1] = 'X'; },
         "error " + std::to_string(ERROR_RESOURCE_DATA_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case means only one damage is present at a time. Every case
        // rewrites the same file name.
        std::string damaged = m_module;
        c.damage(damaged);
        const std::string path = m_dir.write("damaged.so", damaged);
        EXPECT_EQ(readAsData(path), c.expected) << c.name;
        EXPECT_EQ(loadTypeLib(tvp::fromUtf8(path)), TYPE_E_CANTLOADLIBRARY) << c.name;
    }
}

TEST_F(ModuleResources, TruncatedModulesAreRefusedAtEveryLength) {
    // Every length through the headers and around each part a reader follows, a stride elsewhere.
    std::vector<size_t> lengths;
    // A reader follows these offsets, so lengths close to them cut a structure partway through.
    const size_t landmarks[] = {m_layout.section, m_layout.table, m_layout.section + m_layout.sectionSize,
                                m_layout.sectionHeaders, m_layout.sectionName};
    for (size_t length = 0; length < m_module.size(); ++length) {
        bool nearLandmark = length < 512;
        for (size_t landmark : landmarks) {
            // Lengths within 64 bytes on either side of a landmark are kept. For a landmark at
            // 4096, that covers lengths 4033 through 4159.
            nearLandmark = nearLandmark || (length + 64 > landmark && length < landmark + 64);
        }
        // Also kept are every length under 512, every 61st length elsewhere, and the final 64
        // lengths before the full size.
        if (nearLandmark || length % 61 == 0 || length + 64 > m_module.size()) {
            lengths.push_back(length);
        }
    }
    const std::string path = m_dir.write("truncated.so", m_module);
    const std::string badFormat = "load error " + std::to_string(ERROR_BAD_EXE_FORMAT);
    // Cut from the end down, in place, so that one file serves every length.
    for (auto it = lengths.rbegin(); it != lengths.rend(); ++it) {
        ASSERT_EQ(truncate(path.c_str(), off_t(*it)), 0);
        // Every cut must be refused as a bad format, even when the resource section itself is
        // still complete.
        ASSERT_EQ(readAsData(path), badFormat) << "length " << *it;
        // For the type library, any failure code is accepted, whatever point the cut falls at.
        ASSERT_TRUE(FAILED(loadTypeLib(tvp::fromUtf8(path)))) << "length " << *it;
    }
}

} // namespace
