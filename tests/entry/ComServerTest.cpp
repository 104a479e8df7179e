// The server exports of libtavui.so and the shared temporary type-library file.
#include <objbase.h>
#include <olectl.h>
#include <oleauto.h>

#include <ZorOV.h>

#include "entry/TypeLibraryFile.h"

#include <harness/TempDir.h>
#include <tvp/testing/registry.h>
#include <tvp/text.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace tavui;

namespace {

// Registry key of the module's type library under HKCR; the test reads its "1.0\409\win64" and
// "1.0\HELPDIR" subkeys and expects the whole key gone after unregistering.
const std::u16string kLibraryKey = u"HKCR\\TypeLib\\{9933B92B-92C6-485C-850E-483C5F852697}";

// Each test starts and ends with an empty test registry, so keys written by one test never satisfy
// the checks of another.
class ComServer : public ::testing::Test {
protected:
    void SetUp() override { tvp::clearRegistry(); }
    void TearDown() override { tvp::clearRegistry(); }
};

TEST_F(ComServer, RegistersTheTypeLibraryFromTheModuleItself) {
    // Unregistering with nothing registered still answers S_OK, as does the second unregister at
    // the end of this test.
    EXPECT_EQ(DllUnregisterServer(), S_OK) << "nothing registered yet";
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // A second registration over existing keys must also succeed.
    ASSERT_EQ(DllRegisterServer(), S_OK);
    tvp::RegistryValue value;
    ASSERT_TRUE(tvp::readRegistryValue(kLibraryKey + u"\\1.0\\409\\win64", u"", &value));
    // The value's bytes are read as a NUL-terminated UTF-16 string, which must be a path to the
    // module itself.
    std::u16string path(reinterpret_cast<const char16_t*>(value.data.data()));
    EXPECT_NE(path.find(u"/libtavui.so"), std::u16string::npos);
    ASSERT_TRUE(tvp::readRegistryValue(kLibraryKey + u"\\1.0\\HELPDIR", u"", &value));
    std::u16string help(reinterpret_cast<const char16_t*>(value.data.data()));
    // HELPDIR is the module's directory including the slash: for "/x/libtavui.so", rfind gives 2
    // and substr(0, 3) is "/x/".
    EXPECT_EQ(help, path.substr(0, path.rfind(u'/') + 1));

    ITypeLib* library = nullptr;
    ASSERT_EQ(LoadRegTypeLib(LIBID_ZorOV, 1, 0, 0x409, &library), S_OK);
    library->Release();

    EXPECT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(tvp::registryKeyExists(kLibraryKey));
    EXPECT_FALSE(tvp::registryKeyExists(u"HKCR\\Interface\\{49F044CA-AEF8-4423-9DD8-DFDDFBF643BC}"));
    EXPECT_EQ(DllUnregisterServer(), S_OK);
}

TEST_F(ComServer, OffersNoClassesAndStaysLoaded) {
    // The non-null sentinel shows that the failing call writes null to the out pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(DllGetClassObject(GUID_NULL, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DllGetClassObject(GUID_NULL, IID_IClassFactory, nullptr), E_POINTER);
    // S_FALSE: the module answers that it cannot be unloaded, even with nothing handed out.
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
}

class TypeLibraryFile : public ::testing::Test {
protected:
    // TMPDIR is pointed at a fresh directory so the shared file appears where the test can look;
    // whether it was set before, and its value, are kept for TearDown.
    void SetUp() override {
        const char* previous = std::getenv("TMPDIR");
        m_hadPrevious = previous != nullptr;
        m_previous = previous ? previous : "";
        setenv("TMPDIR", m_dir.path().c_str(), 1);
    }
    void TearDown() override {
        // Releasing down to zero users deletes the file, so a failed test cannot leave a user
        // count or a file for the next one.
        while (typeLibraryUsers() > 0) {
            releaseTypeLibrary();
        }
        if (m_hadPrevious) {
            setenv("TMPDIR", m_previous.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    static bool exists(const std::u16string& path) {
        struct stat info {};
        return stat(tvp::toUtf8(path).c_str(), &info) == 0;
    }
    harness::TempDir m_dir;
    std::string m_previous;
    bool m_hadPrevious{false};
};

TEST_F(TypeLibraryFile, TwoUsersShareOneFileDeletedWithTheLast) {
    acquireTypeLibrary();
    std::u16string path = typeLibraryPath();
    ASSERT_FALSE(path.empty());
    // rfind(prefix, 0) == 0 tests a prefix: the file is named "TVT..." directly inside TMPDIR.
    EXPECT_EQ(path.rfind(tvp::fromUtf8(m_dir.path() + "/TVT"), 0), 0u);
    ASSERT_TRUE(exists(path));
    std::ifstream written(tvp::toUtf8(path), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    std::ifstream generated(TAVUI_BINARY_DIR "/generated/ZorOV.tlb", std::ios::binary);
    std::string expected((std::istreambuf_iterator<char>(generated)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, expected) << "the embedded resource, byte for byte";

    ITypeLib* library = nullptr;
    ASSERT_EQ(LoadTypeLib(path.c_str(), &library), S_OK);
    library->Release();

    // A second acquire reuses the same path and only raises the count to 2.
    acquireTypeLibrary();
    EXPECT_EQ(typeLibraryPath(), path);
    EXPECT_EQ(typeLibraryUsers(), 2);
    releaseTypeLibrary();
    EXPECT_TRUE(exists(path)) << "still used by the second";
    releaseTypeLibrary();
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(typeLibraryPath().empty());
    releaseTypeLibrary();
    EXPECT_EQ(typeLibraryUsers(), 0) << "an unbalanced release is ignored";

    // A later first user writes a new file.
    acquireTypeLibrary();
    EXPECT_TRUE(exists(typeLibraryPath()));
}

TEST_F(TypeLibraryFile, WithoutATemporaryFileTheModuleServes) {
    // A drive path that does not exist here: neither it nor its drive root's TEMP directory can take
    // the file, so both fall-backs are passed through.
    setenv("TMPDIR", "C:\\nowhere", 1);
    // Precondition: no "C:" entry exists in the working directory, so the fall-backs really fail.
    ASSERT_FALSE(exists(u"C:"));
    acquireTypeLibrary();
    std::u16string path = typeLibraryPath();
    // With no temporary file possible, the path falls back to the module file, which embeds the
    // library.
    EXPECT_NE(path.find(u"/libtavui.so"), std::u16string::npos);
    ITypeLib* library = nullptr;
    ASSERT_EQ(LoadTypeLib(path.c_str(), &library), S_OK) << "the module embeds the library";
    library->Release();
    releaseTypeLibrary();
    EXPECT_TRUE(exists(path)) << "the module is not deleted";
}

} // namespace
