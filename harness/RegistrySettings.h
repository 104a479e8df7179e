// The "registry" section of the host settings file: keys and values to preload into the platform's
// in-memory registry before the engine runs.
//
//   "registry": {
//       "HKEY_LOCAL_MACHINE\\Software\\Maker\\Key": {
//           "Text": "a REG_SZ value",
//           "Number": 5,                                  (REG_DWORD)
//           "": "the key's default value",
//           "Typed": {"type": "REG_EXPAND_SZ", "value": "%TEMP%\\x"},
//           "List": {"type": "REG_MULTI_SZ", "value": ["a", "b"]},
//           "Big": {"type": "REG_QWORD", "value": 1099511627776},
//           "Bytes": {"type": "REG_BINARY", "value": "00ff10"}   (hexadecimal digits)
//       }
//   }
#pragma once

#include <nlohmann/json.hpp>

namespace harness {

// Preloads the section. Throws std::invalid_argument, naming the key and value, for a section that is
// not shaped as above (nothing is loaded then).
void applyRegistrySettings(const nlohmann::json& section);
// Checks the section as applyRegistrySettings does, without loading anything.
void validateRegistrySettings(const nlohmann::json& section);

} // namespace harness
