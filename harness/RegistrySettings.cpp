// The settings file's "registry" section turned into the platform's registry preload.
#include "harness/RegistrySettings.h"

#include <winreg.h>

#include <tvp/testing/registry.h>
#include <tvp/text.h>

#include <stdexcept>

namespace harness {

namespace {

// Every fault found while reading the section ends here. Both validateRegistrySettings and
// applyRegistrySettings therefore surface it as std::invalid_argument, with a message such as:
// registry setting "HKCU\X" value "N": needs a text.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::invalid_argument("registry setting " + where + ": " + what);
}

// Type names are matched exactly and case-sensitively, so "reg_sz" fails. Because fail never
// returns, the function ends without a missing return value.
DWORD typeByName(const std::string& name, const std::string& where) {
    if (name == "REG_SZ") {
        return REG_SZ;
    }
    if (name == "REG_EXPAND_SZ") {
        return REG_EXPAND_SZ;
    }
    if (name == "REG_MULTI_SZ") {
        return REG_MULTI_SZ;
    }
    if (name == "REG_DWORD") {
        return REG_DWORD;
    }
    if (name == "REG_QWORD") {
        return REG_QWORD;
    }
    if (name == "REG_BINARY") {
        return REG_BINARY;
    }
    fail(where, "unknown type \"" + name + "\"");
}

// Accepts JSON unsigned integers and non-negative signed ones, then bounds them by max; negatives,
// floats and texts fail. Example: -1 with max UINT32_MAX fails rather than wrapping to 4294967295.
uint64_t unsignedNumber(const nlohmann::json& value, uint64_t max, const std::string& where) {
    if (value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0)) {
        uint64_t number = value.get<uint64_t>();
        if (number <= max) {
            return number;
        }
    }
    fail(where, "needs a whole number from 0 to " + std::to_string(max));
}

// Two digits make one byte, high digit first, in either case: "00fF10" gives 0x00, 0xFF, 0x10. An
// empty text gives no bytes. An odd length fails before any digit is read.
std::vector<BYTE> hexBytes(const std::string& text, const std::string& where) {
    if (text.size() % 2) {
        fail(where, "needs an even number of hexadecimal digits");
    }
    std::vector<BYTE> bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        int value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char c = text[k];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) {
                fail(where, "needs hexadecimal digits");
            }
            value = value * 16 + digit;
        }
        bytes.push_back(BYTE(value));
    }
    return bytes;
}

tvp::RegistryValue typedValue(const std::u16string& name, const nlohmann::json& spec,
                              const std::string& where) {
    // The object must hold exactly these two keys; any third key fails.
    if (!spec.contains("type") || !spec["type"].is_string() || !spec.contains("value") || spec.size() != 2) {
        fail(where, "a typed value holds \"type\" and \"value\", and nothing else");
    }
    DWORD type = typeByName(spec["type"].get<std::string>(), where);
    const nlohmann::json& value = spec["value"];
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        if (!value.is_string()) {
            fail(where, "needs a text");
        }
        return tvp::registryString(name, tvp::fromUtf8(value.get<std::string>()), type);
    case REG_MULTI_SZ: {
        if (!value.is_array()) {
            fail(where, "needs a list of texts");
        }
        std::vector<std::u16string> texts;
        for (const auto& item : value) {
            if (!item.is_string()) {
                fail(where, "needs a list of texts");
            }
            texts.push_back(tvp::fromUtf8(item.get<std::string>()));
        }
        return tvp::registryMultiString(name, texts);
    }
    case REG_DWORD:
        return tvp::registryDword(name, DWORD(unsignedNumber(value, UINT32_MAX, where)));
    case REG_QWORD:
        return tvp::registryQword(name, unsignedNumber(value, UINT64_MAX, where));
    // Only REG_BINARY reaches this branch, because typeByName returns one of the six handled types
    // or throws.
    default:
        if (!value.is_string()) {
            fail(where, "needs hexadecimal digits");
        }
        return tvp::registryBinary(name, hexBytes(value.get<std::string>(), where));
    }
}

// The roots a key path may start with, as the platform registry knows them (case does not matter).
bool hasRegistryRoot(const std::string& path) {
    // Only the text before the first backslash is compared, ignoring case, so "hklm\Software"
    // passes and "HKLMX\Software" fails. A path without a backslash is compared whole, so "HKCU"
    // on its own passes.
    static const char* const kRoots[] = {"HKEY_LOCAL_MACHINE", "HKLM", "HKEY_CLASSES_ROOT", "HKCR",
                                         "HKEY_CURRENT_USER",  "HKCU", "HKEY_USERS",        "HKU",
                                         "HKEY_CURRENT_CONFIG", "HKCC"};
    const std::u16string root = tvp::fromUtf8(path.substr(0, path.find('\\')));
    for (const char* name : kRoots) {
        if (tvp::equalsIgnoreCase(root, tvp::fromUtf8(name))) {
            return true;
        }
    }
    return false;
}

// The whole key list is built before anything is loaded, so a fault in the last value leaves the
// registry untouched. Validate and apply share this function, so they accept the same sections.
// Keys come in the order nlohmann::json keeps object keys, which is sorted for the default json
// type.
std::vector<tvp::RegistryKey> registryKeys(const nlohmann::json& section) {
    if (!section.is_object()) {
        fail("section", "must be an object of keys");
    }
    std::vector<tvp::RegistryKey> keys;
    for (const auto& [path, values] : section.items()) {
        if (!hasRegistryRoot(path)) {
            fail("\"" + path + "\"",
                 "does not start with a registry root (HKEY_LOCAL_MACHINE, HKLM, HKEY_CURRENT_USER, HKCU, ...)");
        }
        if (!values.is_object()) {
            fail("\"" + path + "\"", "must be an object of values");
        }
        tvp::RegistryKey key;
        key.path = tvp::fromUtf8(path);
        for (const auto& [valueName, value] : values.items()) {
            std::string where = "\"" + path + "\" value \"" + valueName + "\"";
            std::u16string name = tvp::fromUtf8(valueName);
            // Plain values need no type object: a text becomes a REG_SZ, and an integer becomes a
            // REG_DWORD in the range 0..UINT32_MAX. Booleans, floats, null and lists all reach the
            // error.
            if (value.is_string()) {
                key.values.push_back(tvp::registryString(name, tvp::fromUtf8(value.get<std::string>())));
            } else if (value.is_number_integer()) {
                key.values.push_back(
                    tvp::registryDword(name, DWORD(unsignedNumber(value, UINT32_MAX, where))));
            } else if (value.is_object()) {
                key.values.push_back(typedValue(name, value, where));
            } else {
                fail(where, "must be a text, a whole number or a typed value");
            }
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

} // namespace

// Runs the same parsing as apply, with the same errors, and discards the built keys.
void validateRegistrySettings(const nlohmann::json& section) {
    registryKeys(section);
}

void applyRegistrySettings(const nlohmann::json& section) {
    // A false answer from the platform preload is reported in the same std::invalid_argument form
    // as the parse faults.
    if (!tvp::preloadRegistry(registryKeys(section))) {
        fail("section", "a key path does not start with a registry root (HKEY_LOCAL_MACHINE, HKLM, ...)");
    }
}

} // namespace harness
