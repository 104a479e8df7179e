// The modules the platform knows: shared objects of the process, modules it loaded for LoadLibrary,
// the modules it provides itself, module files loaded as data, and the resources of each.
#pragma once

#include <libloaderapi.h>

#include "ResourceSection.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tvp {

class ModuleTable {
public:
    using Resource = modres::ResourceEntry;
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
    // Reads the module file at `path` as data: its resource section is parsed from the file's bytes and
    // the file is never mapped for execution, so none of its code runs. Null, with the reason in
    // `error`, when the file cannot be read or is not a sound module.
    HMODULE loadData(const std::string& path, DWORD& error);
    bool isDataModule(HMODULE module) const;
    bool free(HMODULE module);
    FARPROC symbol(HMODULE module, const char* name) const;

    // The resource of `module` with that type and name (lookup keys, modres::lookupKey). Language 0
    // picks as FindResource does: the user's language, then its primary language, then a neutral
    // one, then whichever the module lists first. Null with the reason in `error` when there is none.
    const Resource* findResource(HMODULE module, const std::u16string& type, const std::u16string& name,
                                 WORD language, DWORD& error);
    bool isResource(const void* handle) const;

private:
    ModuleTable();
    struct Loaded {
        void* handle;
        int count;
    };
    // The resources of one module. A data module owns the section bytes its entries point into; a
    // loaded module's entries point into its mapped image at `table`.
    struct ResourceSet {
        std::vector<BYTE> section;
        const BYTE* table{nullptr};
        size_t tableSize{0};
        modres::SectionState state{modres::SectionState::Absent};
        std::vector<Resource> entries;
    };
    const ResourceSet* resourcesOf(HMODULE module);
    void forget(ResourceSet& set);

    std::vector<std::unique_ptr<VirtualModule>> m_virtual;
    std::map<HMODULE, Loaded> m_loaded;
    std::map<HMODULE, std::unique_ptr<ResourceSet>> m_dataModules;
    std::map<HMODULE, std::unique_ptr<ResourceSet>> m_imageResources;
    std::set<const void*> m_resourceHandles;
};

} // namespace tvp
