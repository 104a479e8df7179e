// The modules the platform knows: shared objects of the process, modules it loaded for LoadLibrary,
// the modules it provides itself, and the resources registered for each.
#pragma once

#include <libloaderapi.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tvp {

class ModuleTable {
public:
    struct Resource {
        const void* data;
        DWORD size;
    };
    struct VirtualModule {
        const char16_t* name;
        std::map<std::string, FARPROC> exports;
    };
    struct LoadedObject {
        std::string path;
        HMODULE base;
    };

    static ModuleTable& instance();

    // Every object mapped into the process, the main program first.
    std::vector<LoadedObject> loadedObjects() const;
    // The file path of a module (absolute), empty when the handle is not a module.
    std::string pathOf(HMODULE module) const;
    const VirtualModule* virtualModule(HMODULE module) const;
    HMODULE findVirtual(const std::u16string& name) const;

    HMODULE load(const std::string& path);
    bool free(HMODULE module);
    FARPROC symbol(HMODULE module, const char* name) const;

    void addResource(HMODULE module, const std::u16string& type, const std::u16string& name, const void* data,
                     DWORD size);
    void removeResource(HMODULE module, const std::u16string& type, const std::u16string& name);
    const Resource* findResource(HMODULE module, const std::u16string& type,
                                 const std::u16string& name) const;
    bool isResource(const void* handle) const;

    // The key under which a resource type or name is kept: "#n" for numbers, upper case for texts.
    static std::u16string resourceKey(LPCWSTR typeOrName);

private:
    ModuleTable();
    struct Loaded {
        void* handle;
        int count;
    };
    std::vector<std::unique_ptr<VirtualModule>> m_virtual;
    std::map<HMODULE, Loaded> m_loaded;
    std::map<std::tuple<HMODULE, std::u16string, std::u16string>, std::unique_ptr<Resource>> m_resources;
    std::set<const void*> m_resourceHandles;
};

} // namespace tvp
