// Module support for the platform and its tests: the engine's own module, resource registration and
// reading a resource out of a module file.
#pragma once

#include <windef.h>

#include <string>
#include <vector>

namespace tvp {

// The module (shared object or program) that contains `address`; null when none does.
HMODULE moduleFromAddress(const void* address);
// The module the platform is linked into (libtavui.so).
HMODULE engineModule();

// Makes `data` (which must outlive the registration) resource `name` of type `type` of `module`.
// Type and name are texts (compared without regard to case) or MAKEINTRESOURCEW numbers.
void registerResource(HMODULE module, LPCWSTR type, LPCWSTR name, const void* data, DWORD size);
void unregisterResource(HMODULE module, LPCWSTR type, LPCWSTR name);

// Registers a resource for its own lifetime; a namespace-scope instance in a module's code makes the
// resource part of that module.
class ResourceRegistration {
public:
    ResourceRegistration(const void* anchor, LPCWSTR type, LPCWSTR name, const void* data, DWORD size);
    ~ResourceRegistration();
    ResourceRegistration(const ResourceRegistration&) = delete;
    ResourceRegistration& operator=(const ResourceRegistration&) = delete;

private:
    HMODULE m_module;
    std::u16string m_type;
    std::u16string m_name;
};

// Reads a resource of the module file at `path` (loading the module for the time of the read when it
// is not loaded yet). False when the file is not a loadable module or has no such resource.
bool readModuleResource(const std::u16string& path, LPCWSTR type, LPCWSTR name, std::vector<BYTE>& bytes);

} // namespace tvp
