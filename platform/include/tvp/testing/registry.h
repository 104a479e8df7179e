// Seeding and inspecting the platform's in-memory registry (winreg.h is the engine's view of it).
// Key paths start with a root name ("HKEY_LOCAL_MACHINE" or "HKLM", "HKEY_CLASSES_ROOT" or "HKCR",
// "HKEY_CURRENT_USER" or "HKCU", "HKEY_USERS" or "HKU", "HKEY_CURRENT_CONFIG" or "HKCC"), then
// subkeys separated by "\".
#pragma once

#include <tvp/export.h>

#include <windef.h>

#include <string>
#include <vector>

namespace tvp {

struct RegistryValue {
    std::u16string name; // empty: the key's default value
    DWORD type{0};       // REG_SZ, REG_DWORD, ...
    std::vector<BYTE> data;
};

struct RegistryKey {
    std::u16string path; // full path with its root, as written when the key was created
    std::vector<RegistryValue> values;
};

// Value constructors: texts are stored with their terminating zero, as RegSetValueExW callers do.
TVP_EXPORT RegistryValue registryString(std::u16string name, std::u16string_view text,
                                        DWORD type = 1 /* REG_SZ */);
TVP_EXPORT RegistryValue registryMultiString(std::u16string name, const std::vector<std::u16string>& texts);
TVP_EXPORT RegistryValue registryDword(std::u16string name, DWORD value);
TVP_EXPORT RegistryValue registryQword(std::u16string name, ULONGLONG value);
TVP_EXPORT RegistryValue registryBinary(std::u16string name, std::vector<BYTE> bytes);

// Creates each key (and its parents) and sets its values, replacing values of the same name. False,
// with nothing changed, when a path does not start with a known root.
TVP_EXPORT bool preloadRegistry(const std::vector<RegistryKey>& keys);
// Removes every key and value below the roots. Open handles then refer to deleted keys.
TVP_EXPORT void clearRegistry();
// Every key that exists, parents before children, with its values; for assertions and dumps.
TVP_EXPORT std::vector<RegistryKey> dumpRegistry();
TVP_EXPORT bool registryKeyExists(std::u16string_view path);
// The value, or false when the key or the value does not exist.
TVP_EXPORT bool readRegistryValue(std::u16string_view path, std::u16string_view name, RegistryValue* value);

} // namespace tvp
