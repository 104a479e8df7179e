// Module handles and names, dynamic loading, resources, and the file functions.
#include <fileapi.h>
#include <libloaderapi.h>
#include <oleauto.h>
#include <winbase.h>

#include <harness/TempDir.h>
#include <tvp/module.h>
#include <tvp/text.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>

namespace {

// Converts a UTF-8 string to UTF-16 with tvp::fromUtf8, so that paths from the harness and the
// build can go to the W functions.
std::u16string wide(const std::string& s) {
    return tvp::fromUtf8(s);
}

// Converts the path back to UTF-8 and calls stat, so it is true for directories as well as files;
// the tests use it to see side effects such as a reserved temporary name or a delete-on-close
// file.
bool exists(const std::u16string& path) {
    struct stat info {};
    return stat(tvp::toUtf8(path).c_str(), &info) == 0;
}

TEST(Modules, TheEngineModuleHasItsPathAndItsTypeLibrary) {
    HMODULE engine = tvp::engineModule();
    ASSERT_NE(engine, nullptr);
    // The module name matches without regard to case, so both spellings give the same handle.
    EXPECT_EQ(GetModuleHandleW(u"libtavui.so"), engine);
    EXPECT_EQ(GetModuleHandleW(u"LIBTAVUI.SO"), engine);
    char16_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(engine, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    std::u16string full(path, length);
    EXPECT_EQ(full.front(), u'/');
    EXPECT_NE(full.find(u"/libtavui.so"), std::u16string::npos);

    // With a buffer of 8, the call returns the full size, 8: seven characters and a terminating
    // zero at index 7, and ERROR_INSUFFICIENT_BUFFER reports the truncation.
    char16_t small[8];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(engine, small, 8), 8u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[7], 0);
    EXPECT_EQ(std::u16string(small), full.substr(0, 7));
    // A null handle asks for the file of the running test program rather than the engine.
    EXPECT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u) << "the program itself";

    // The numeric id 1 and the string "#1" name the same resource, and the type name matches
    // regardless of case ("typelib" against "TYPELIB").
    HRSRC resource = FindResourceW(engine, MAKEINTRESOURCEW(1), u"typelib");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(FindResourceW(engine, u"#1", u"TYPELIB"), resource);
    HGLOBAL loaded = LoadResource(engine, resource);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, 8), "TVTYPLIB");
    EXPECT_GT(SizeofResource(engine, resource), 1000u);

    SetLastError(0);
    EXPECT_EQ(FindResourceW(engine, MAKEINTRESOURCEW(2), u"TYPELIB"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    // The address of a local variable is not a handle from LoadResource, so LockResource returns
    // null instead of treating it as data.
    EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(&loaded)), nullptr) << "not a resource handle";
}

TEST(Modules, TheAutomationLibraryAnswersByName) {
    // Both loads give one handle: the name matches regardless of case, and "oleaut32" without an
    // extension finds the same module.
    HMODULE oleaut = LoadLibraryW(u"OLEAUT32.DLL");
    ASSERT_NE(oleaut, nullptr);
    EXPECT_EQ(LoadLibraryA("oleaut32"), oleaut);
    FARPROC address = GetProcAddress(oleaut, "UnRegisterTypeLib");
    // The export resolves to the very function this test links against, so the address is compared
    // directly.
    EXPECT_EQ(reinterpret_cast<void*>(address), reinterpret_cast<void*>(&UnRegisterTypeLib));
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(oleaut, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    char16_t name[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(oleaut, name, MAX_PATH), 0u);
    // The reported file name is the bare lowercase name, not a path.
    EXPECT_EQ(std::u16string(name), u"oleaut32.dll");
    EXPECT_TRUE(FreeLibrary(oleaut));
}

TEST(Modules, LoadsSharedObjectsWithTheirExportsAndResources) {
    const std::u16string samplePath = wide(TAVUI_SAMPLE_MODULE);
    // The sample module must not be loaded yet; the later checks show that reading a resource does
    // not load it.
    EXPECT_EQ(GetModuleHandleW(u"SampleModule.dll"), nullptr);

    // A resource of a module that is not loaded is read from its file, without loading it.
    std::vector<BYTE> bytes;
    // Reading the resource straight from the file leaves the module unloaded. A lowercase type
    // name finds id 7 here, while id 8 is absent and sets ERROR_RESOURCE_NAME_NOT_FOUND.
    ASSERT_TRUE(tvp::readModuleResource(samplePath, u"sample", MAKEINTRESOURCEW(7), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
    EXPECT_EQ(GetModuleHandleW(u"SampleModule.dll"), nullptr);
    SetLastError(0);
    EXPECT_FALSE(tvp::readModuleResource(samplePath, u"SAMPLE", MAKEINTRESOURCEW(8), bytes));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));

    // Found by its bare name beside the engine.
    HMODULE module = LoadLibraryW(u"SampleModule.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandleW(u"samplemodule.dll"), module);
    // GetProcAddress returns FARPROC, so the address is cast through void* to the export's real
    // signature before it is called.
    auto answer =
        reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "sampleAnswer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(7), u"SAMPLE");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(SizeofResource(module, resource), 5u);
    // The five resource bytes carry no terminator, so they are compared by size rather than as a C
    // string.
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(module, resource)), "hello", 5), 0);

    // A second load by a Windows-style path is the same module and needs its own FreeLibrary.
    std::u16string backslashed = samplePath;
    // Turning every '/' into '\\' shows that a Windows-style path reaches the same file.
    for (auto& c : backslashed) {
        c = c == u'/' ? u'\\' : c;
    }
    // The second load returns the same handle and raises the load count to 2. The first
    // FreeLibrary keeps the module, the second unloads it, and a third on the stale handle fails.
    EXPECT_EQ(LoadLibraryW(backslashed.c_str()), module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(u"SampleModule.dll"), module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(u"SampleModule.dll"), nullptr);
    EXPECT_FALSE(FreeLibrary(module));

    // A module without a type library: the C library.
    ITypeLib* library = nullptr;
    Dl_info info{};
    // dladdr finds the shared object that defines dlopen; it is a real module that has no type
    // library in it.
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&dlopen), &info));
    EXPECT_EQ(LoadTypeLib(wide(info.dli_fname).c_str(), &library), TYPE_E_CANTLOADLIBRARY);

    SetLastError(0);
    // A bare name that cannot be found fails with ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(LoadLibraryW(u"NoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    harness::TempDir dir;
    // A file that starts with "MZ" but is otherwise text is not accepted as a module; only the
    // null result is checked here.
    EXPECT_EQ(LoadLibraryW(wide(dir.write("fake.dll", "MZ not a module")).c_str()), nullptr);
}

// Points TMPDIR at a fresh temporary directory for each test, so the temporary-path functions work
// inside it, and puts the old value back afterwards.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("TMPDIR");
        // The flag separates "unset" from "set to empty", so TearDown can unset the variable
        // instead of leaving it empty.
        m_previous = previous ? previous : "";
        m_hadPrevious = previous != nullptr;
        setenv("TMPDIR", m_dir.path().c_str(), 1);
    }
    void TearDown() override {
        if (m_hadPrevious) {
            setenv("TMPDIR", m_previous.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    harness::TempDir m_dir;
    std::string m_previous;
    bool m_hadPrevious{false};
};

// The temporary directory is TMPDIR with a '/' added. The returned length leaves out the
// terminator.
TEST_F(Files, TemporaryPathsAndNames) {
    char16_t directory[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, directory);
    EXPECT_EQ(std::u16string(directory, length), wide(m_dir.path() + "/"));
    // Too small a buffer returns the size needed including the terminator: for a 7-character
    // directory such as "/tmp/x/", that is 8, one more than length.
    EXPECT_EQ(GetTempPathW(2, directory), length + 1) << "the size needed";

    char16_t first[MAX_PATH];
    char16_t second[MAX_PATH];
    // A unique value of 0 makes the function generate a name, and it creates the file to reserve
    // that name, so two calls in a row differ.
    UINT a = GetTempFileNameW(directory, u"TVTX", 0, first);
    UINT b = GetTempFileNameW(directory, u"TVTX", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(std::u16string(first), std::u16string(second));
    EXPECT_TRUE(exists(first)) << "the name is reserved by creating the file";
    // rfind at position 0 tests for a prefix; only the first three characters of "TVTX" appear in
    // the name.
    EXPECT_EQ(std::u16string(first).rfind(std::u16string(directory) + u"TVT", 0), 0u);
    EXPECT_EQ(std::u16string(first).substr(std::u16string(first).size() - 4), u".tmp");

    char16_t chosen[MAX_PATH];
    // A nonzero unique value is returned unchanged and written in hex: prefix "ab" with 0x1A gives
    // "ab1A.tmp". In that case no file is created.
    EXPECT_EQ(GetTempFileNameW(directory, u"ab", 0x1A, chosen), 0x1Au);
    EXPECT_EQ(std::u16string(chosen), std::u16string(directory) + u"ab1A.tmp");
    EXPECT_FALSE(exists(chosen));

    SetLastError(0);
    // A directory that does not exist fails with ERROR_PATH_NOT_FOUND, even in the generating
    // mode.
    EXPECT_EQ(GetTempFileNameW((std::u16string(directory) + u"missing").c_str(), u"TVT", 0, chosen), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, CreateWriteReadDelete) {
    std::u16string path = wide(m_dir.file("data.bin"));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(written, 6u);
    EXPECT_EQ(GetFileSize(file, nullptr), 6u);
    ASSERT_TRUE(CloseHandle(file));
    // Once closed, the handle is invalid: a second close fails with ERROR_INVALID_HANDLE, and
    // writing through it fails.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));

    // CREATE_NEW refuses an existing file with ERROR_FILE_EXISTS.
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    DWORD read = 0;
    // The read asks for 16 bytes, and read returns the count actually read: 6.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "abcdef");
    CloseHandle(file);
    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS on an existing file succeeds but still sets ERROR_ALREADY_EXISTS, and it
    // truncates the file to 0 bytes.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS)) << "success, with the file replaced";
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    CloseHandle(file);

    EXPECT_TRUE(DeleteFileW(path.c_str()));
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // Missing parent directories give ERROR_PATH_NOT_FOUND, not ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(CreateFileW(wide(m_dir.file("no/such/dir/x")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(CreateFileW(wide(m_dir.path()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE)
        << "a directory is not a file";

    std::u16string scratch = wide(m_dir.file("scratch"));
    // With FILE_FLAG_DELETE_ON_CLOSE the file exists while the handle is open and is gone after
    // CloseHandle.
    file = CreateFileW(scratch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE,
                       nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(exists(scratch));
    CloseHandle(file);
    EXPECT_FALSE(exists(scratch));

    std::u16string sub = wide(m_dir.file("sub"));
    EXPECT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // A plain directory reports exactly FILE_ATTRIBUTE_DIRECTORY with no other bits, and a deleted
    // file reports INVALID_FILE_ATTRIBUTES.
    EXPECT_EQ(GetFileAttributesW(sub.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(scratch.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
