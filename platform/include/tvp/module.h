// Module support for the platform and its tests: the engine's own module and reading a resource out of
// a module file.
#pragma once

#include <windef.h>

#include <string>
#include <vector>

namespace tvp {

// The module (shared object or program) that contains `address`; null when none does.
TVP_EXPORT HMODULE moduleFromAddress(const void* address);
// The module the platform is linked into (libtavui.so).
TVP_EXPORT HMODULE engineModule();

// Reads a resource of the module file at `path` as data, as LoadLibraryExW with
// LOAD_LIBRARY_AS_DATAFILE does: the file's bytes are parsed and none of its code runs, whether or not
// the module is loaded. The language is chosen as FindResourceW chooses it. False, with the last error
// set, when the file is missing (ERROR_FILE_NOT_FOUND), unreadable (ERROR_ACCESS_DENIED), not a sound
// module (ERROR_BAD_EXE_FORMAT), without resources (ERROR_RESOURCE_DATA_NOT_FOUND) or without that
// one (ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND).
TVP_EXPORT bool readModuleResource(const std::u16string& path, LPCWSTR type, LPCWSTR name,
                                   std::vector<BYTE>& bytes);

} // namespace tvp
