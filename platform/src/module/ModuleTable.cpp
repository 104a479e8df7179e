// The modules the platform knows and the resources registered for them.
#include "ModuleTable.h"

#include <oleauto.h>

#include <tvp/text.h>

#include <climits>
#include <dlfcn.h>
#include <link.h>
#include <tuple>
#include <unistd.h>

namespace tvp {

namespace {

// The automation library answers the calls a program looks up by name in it (type-library
// registration, for self-registering servers).
template <class F> FARPROC exportOf(F* function) {
    // Through the generic function type, which every function pointer converts to and from.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(function));
}

std::string absolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) {
        return resolved;
    }
    return path;
}

std::string programPath() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        return std::string();
    }
    return std::string(buffer, size_t(length));
}

} // namespace

ModuleTable::ModuleTable() {
    auto oleaut = std::make_unique<VirtualModule>();
    oleaut->name = u"oleaut32.dll";
    oleaut->exports = {
        {"RegisterTypeLib", exportOf(&RegisterTypeLib)},
        {"UnRegisterTypeLib", exportOf(&UnRegisterTypeLib)},
        {"LoadTypeLib", exportOf(&LoadTypeLib)},
        {"LoadTypeLibEx", exportOf(&LoadTypeLibEx)},
        {"LoadRegTypeLib", exportOf(&LoadRegTypeLib)},
        {"QueryPathOfRegTypeLib", exportOf(&QueryPathOfRegTypeLib)},
        {"SysAllocString", exportOf(&SysAllocString)},
        {"SysAllocStringLen", exportOf(&SysAllocStringLen)},
        {"SysFreeString", exportOf(&SysFreeString)},
        {"SysStringLen", exportOf(&SysStringLen)},
        {"VariantInit", exportOf(&VariantInit)},
        {"VariantClear", exportOf(&VariantClear)},
        {"VariantCopy", exportOf(&VariantCopy)},
        {"VariantChangeType", exportOf(&VariantChangeType)},
        {"DispGetParam", exportOf(&DispGetParam)},
    };
    m_virtual.push_back(std::move(oleaut));
}

ModuleTable& ModuleTable::instance() {
    static ModuleTable table;
    return table;
}

std::vector<ModuleTable::LoadedObject> ModuleTable::loadedObjects() const {
    std::vector<LoadedObject> objects;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* context) {
            // The module's base is where its lowest loadable segment is mapped, which is what dladdr
            // reports as the object's base for any address inside it.
            ElfW(Addr) lowest = ~ElfW(Addr)(0);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest) {
                    lowest = info->dlpi_phdr[i].p_vaddr;
                }
            }
            if (lowest == ~ElfW(Addr)(0)) {
                return 0;
            }
            auto* list = static_cast<std::vector<LoadedObject>*>(context);
            std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (list->empty() && path.empty()) {
                path = programPath();
            }
            list->push_back({path, reinterpret_cast<HMODULE>(info->dlpi_addr + lowest)});
            return 0;
        },
        &objects);
    return objects;
}

std::string ModuleTable::pathOf(HMODULE module) const {
    for (const auto& object : loadedObjects()) {
        if (object.base == module && !object.path.empty() && object.path.find('/') != std::string::npos) {
            // The path the module was loaded by, as the loader reports it; only a relative one is resolved.
            return object.path[0] == '/' ? object.path : absolutePath(object.path);
        }
    }
    return std::string();
}

const ModuleTable::VirtualModule* ModuleTable::virtualModule(HMODULE module) const {
    for (const auto& entry : m_virtual) {
        if (reinterpret_cast<HMODULE>(entry.get()) == module) {
            return entry.get();
        }
    }
    return nullptr;
}

HMODULE ModuleTable::findVirtual(const std::u16string& name) const {
    // A name with a directory still names the system's own library when its file part matches.
    size_t slash = name.find_last_of(u"\\/");
    std::u16string file = slash == std::u16string::npos ? name : name.substr(slash + 1);
    for (const auto& entry : m_virtual) {
        std::u16string full = entry->name;
        std::u16string bare = full.substr(0, full.size() - 4);
        if (equalsIgnoreCase(file, full) || equalsIgnoreCase(file, bare)) {
            return reinterpret_cast<HMODULE>(entry.get());
        }
    }
    return nullptr;
}

HMODULE ModuleTable::load(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        return nullptr;
    }
    link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(map->l_ld, &info) || !info.dli_fbase) {
        dlclose(handle);
        return nullptr;
    }
    HMODULE base = static_cast<HMODULE>(info.dli_fbase);
    Loaded& loaded = m_loaded[base];
    if (loaded.count > 0) {
        // The loader counts its own references; one is enough for the table.
        dlclose(handle);
    } else {
        loaded.handle = handle;
    }
    ++loaded.count;
    return base;
}

bool ModuleTable::free(HMODULE module) {
    if (virtualModule(module)) {
        return true;
    }
    auto it = m_loaded.find(module);
    if (it == m_loaded.end()) {
        return false;
    }
    if (--it->second.count == 0) {
        dlclose(it->second.handle);
        m_loaded.erase(it);
    }
    return true;
}

FARPROC ModuleTable::symbol(HMODULE module, const char* name) const {
    if (const VirtualModule* virt = virtualModule(module)) {
        auto it = virt->exports.find(name);
        return it == virt->exports.end() ? nullptr : it->second;
    }
    auto loaded = m_loaded.find(module);
    if (loaded != m_loaded.end()) {
        return reinterpret_cast<FARPROC>(dlsym(loaded->second.handle, name));
    }
    // A module the process loaded by other means: look it up by its file without loading it again.
    std::vector<LoadedObject> objects = loadedObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].base != module) {
            continue;
        }
        void* handle =
            i == 0 ? dlopen(nullptr, RTLD_LAZY) : dlopen(objects[i].path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!handle) {
            return nullptr;
        }
        void* address = dlsym(handle, name);
        dlclose(handle);
        return reinterpret_cast<FARPROC>(address);
    }
    return nullptr;
}

std::u16string ModuleTable::resourceKey(LPCWSTR typeOrName) {
    if (IS_INTRESOURCE(typeOrName)) {
        return u"#" + toU16(int64_t(reinterpret_cast<ULONG_PTR>(typeOrName)));
    }
    return toUpper(std::u16string_view(typeOrName));
}

void ModuleTable::addResource(HMODULE module, const std::u16string& type, const std::u16string& name,
                              const void* data, DWORD size) {
    auto& slot = m_resources[std::make_tuple(module, type, name)];
    if (slot) {
        m_resourceHandles.erase(slot.get());
    }
    slot = std::make_unique<Resource>(Resource{data, size});
    m_resourceHandles.insert(slot.get());
}

void ModuleTable::removeResource(HMODULE module, const std::u16string& type, const std::u16string& name) {
    auto it = m_resources.find(std::make_tuple(module, type, name));
    if (it != m_resources.end()) {
        m_resourceHandles.erase(it->second.get());
        m_resources.erase(it);
    }
}

const ModuleTable::Resource* ModuleTable::findResource(HMODULE module, const std::u16string& type,
                                                       const std::u16string& name) const {
    auto it = m_resources.find(std::make_tuple(module, type, name));
    return it == m_resources.end() ? nullptr : it->second.get();
}

bool ModuleTable::isResource(const void* handle) const {
    return m_resourceHandles.count(handle) != 0;
}

} // namespace tvp
