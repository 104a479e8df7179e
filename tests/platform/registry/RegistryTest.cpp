// The in-memory registry through the Win32 functions, its seeding from plain data and from the
// settings file's "registry" section.
#include <winreg.h>
#include <winerror.h>

#include <harness/RegistrySettings.h>
#include <tvp/codepage.h>
#include <tvp/testing/registry.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test starts and ends with an empty registry, so keys cannot carry over from one test to the
// next.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { tvp::clearRegistry(); }
    void TearDown() override { tvp::clearRegistry(); }
};

TEST_F(Registry, KeysAndValuesIgnoreCase) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Maker", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    // Creates the missing intermediate keys as well. The disposition reports that the key is new.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Maker\\Web_Access", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    const char16_t value[] = u"C:\\cfg.xml";
    // The size includes the terminating zero: 10 characters plus 1 gives 11 units, which is 22
    // bytes.
    ASSERT_EQ(RegSetValueExW(key, u"ConfigurationFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             sizeof value),
              ERROR_SUCCESS);
    DWORD one = 1;
    ASSERT_EQ(RegSetValueExW(key, u"IsSupported", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);

    // A path in different letter case opens the same key.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\maker\\WEB_ACCESS", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // With a null data pointer, the call reports only the type and the needed size.
    ASSERT_EQ(RegQueryValueExW(key, u"configurationfile", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, sizeof value);
    char16_t small[4];
    size = sizeof small;
    // An 8-byte buffer cannot hold 22 bytes, so the call fails with ERROR_MORE_DATA and sets size
    // to the 22 bytes needed.
    EXPECT_EQ(
        RegQueryValueExW(key, u"ConfigurationFile", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof value);
    char16_t buffer[32];
    size = sizeof buffer;
    ASSERT_EQ(
        RegQueryValueExW(key, u"ConfigurationFile", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buffer), value);
    EXPECT_EQ(RegQueryValueExW(key, u"Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // The narrow form converts text to the system code page.
    char narrow[32];
    size = sizeof narrow;
    ASSERT_EQ(
        RegQueryValueExA(key, "ConfigurationFile", nullptr, &type, reinterpret_cast<BYTE*>(narrow), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(narrow, "C:\\cfg.xml");
    // The narrow copy is 10 bytes plus the terminating zero.
    EXPECT_EQ(size, 11u);
    RegCloseKey(key);

    HKEY narrowKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\MAKER", 0, KEY_READ, &narrowKey), ERROR_SUCCESS);
    char16_t name[16];
    DWORD length = 16;
    // Enumeration returns the name in the case it was created with, not the case it was opened
    // with.
    ASSERT_EQ(RegEnumKeyExW(narrowKey, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Web_Access");
    // Three units cannot hold the 10-unit name.
    length = 3;
    EXPECT_EQ(RegEnumKeyExW(narrowKey, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    length = 16;
    // Index 1 lies past the only subkey.
    EXPECT_EQ(RegEnumKeyExW(narrowKey, 1, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(narrowKey);
    // Once a handle is closed, closing it again is rejected.
    EXPECT_EQ(RegCloseKey(narrowKey), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, DeletingKeysAndValues) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CLASSES_ROOT, u"A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"A\\B"), ERROR_ACCESS_DENIED) << "it still has a subkey";
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"a\\b\\c"), ERROR_SUCCESS);
    DWORD data = 7;
    // An open handle outlives its key but can no longer write through it.
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&data), 4), ERROR_KEY_DELETED)
        << "an open handle of a deleted key";
    RegCloseKey(key);

    // Roots may be abbreviated, as HKCR is here. A value with an empty name is the key's default
    // value.
    ASSERT_TRUE(tvp::preloadRegistry(
        {{u"HKCR\\A\\B", {tvp::registryDword(u"v", 3), tvp::registryString(u"", u"d")}}}));
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"A\\B", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Value names ignore case, so "V" deletes "v". The second call finds nothing to delete.
    EXPECT_EQ(RegDeleteValueW(key, u"V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"V"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // Removes the key with everything below it. Once it is gone, a repeat call reports not found.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"A"), ERROR_SUCCESS);
    EXPECT_FALSE(tvp::registryKeyExists(u"HKEY_CLASSES_ROOT\\A"));
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"A"), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, PreloadRefusesUnknownRootsWithoutChangingAnything) {
    // The valid first entry is not applied either: one bad root fails the whole batch.
    EXPECT_FALSE(tvp::preloadRegistry({{u"HKLM\\Good", {}}, {u"HKEY_NOWHERE\\Bad", {}}}));
    EXPECT_FALSE(tvp::registryKeyExists(u"HKLM\\Good"));
    EXPECT_TRUE(tvp::dumpRegistry().empty());
}

TEST_F(Registry, SettingsSectionBecomesKeysAndValues) {
    // Each key maps value names to data. A string becomes REG_SZ and a number becomes REG_DWORD.
    // An object gives an explicit type and value, with binary data written as hex.
    nlohmann::json section = nlohmann::json::parse(R"({
        "HKEY_LOCAL_MACHINE\\Software\\Tavrick\\Web_Access\\Acme": {
            "ConfigurationFile": "C:\\web\\acme.xml",
            "IsSupported": 1,
            "": "default",
            "Path": {"type": "REG_EXPAND_SZ", "value": "%TEMP%"},
            "List": {"type": "REG_MULTI_SZ", "value": ["a", "b"]},
            "Big": {"type": "REG_QWORD", "value": 1099511627776},
            "Bytes": {"type": "REG_BINARY", "value": "00ff10"}
        },
        "HKCR\\.htm": {"": "htmlfile"}
    })");
    harness::applyRegistrySettings(section);
    const std::u16string key = u"HKLM\\Software\\Tavrick\\Web_Access\\Acme";
    tvp::RegistryValue value;
    ASSERT_TRUE(tvp::readRegistryValue(key, u"IsSupported", &value));
    EXPECT_EQ(value.type, DWORD(REG_DWORD));
    DWORD number = 0;
    std::memcpy(&number, value.data.data(), 4);
    EXPECT_EQ(number, 1u);
    ASSERT_TRUE(tvp::readRegistryValue(key, u"configurationfile", &value));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value.data.data())), u"C:\\web\\acme.xml");
    ASSERT_TRUE(tvp::readRegistryValue(key, u"List", &value));
    // The five units a, 0, b, 0, 0 make 10 bytes.
    EXPECT_EQ(value.data.size(), 10u) << "a\\0b\\0\\0";
    ASSERT_TRUE(tvp::readRegistryValue(key, u"Bytes", &value));
    EXPECT_EQ(value.data, (std::vector<BYTE>{0x00, 0xFF, 0x10}));
    ASSERT_TRUE(tvp::readRegistryValue(key, u"Big", &value));
    EXPECT_EQ(value.type, DWORD(REG_QWORD));
    ASSERT_TRUE(tvp::readRegistryValue(u"HKEY_CLASSES_ROOT\\.HTM", u"", &value));

    // Rejected shapes: a non-object section, a key that is not an object, a boolean, a negative
    // number, an unknown type, a hex string of odd length, and an unknown root.
    for (const char* bad :
         {R"([1])", R"({"HKLM\\X": 5})", R"({"HKLM\\X": {"v": true}})", R"({"HKLM\\X": {"v": -1}})",
          R"({"HKLM\\X": {"v": {"type": "REG_WHAT", "value": 1}}})",
          R"({"HKLM\\X": {"v": {"type": "REG_BINARY", "value": "0"}}})", R"({"Nowhere\\X": {"v": 1}})"}) {
        EXPECT_THROW(harness::applyRegistrySettings(nlohmann::json::parse(bad)), std::invalid_argument)
            << bad;
    }
}

} // namespace
