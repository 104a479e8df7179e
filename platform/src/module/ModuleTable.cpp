// The modules the platform knows and the resources registered for them.
#include "ModuleTable.h"

#include <oleauto.h>

#include <tvp/text.h>

#include <winnls.h>
#include <winnt.h>

#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits>
#include <link.h>
#include <sys/stat.h>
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
    auto data = m_dataModules.find(module);
    if (data != m_dataModules.end()) {
        forget(*data->second);
        m_dataModules.erase(data);
        return true;
    }
    auto it = m_loaded.find(module);
    if (it == m_loaded.end()) {
        return false;
    }
    if (--it->second.count == 0) {
        dlclose(it->second.handle);
        m_loaded.erase(it);
        auto cached = m_imageResources.find(module);
        if (cached != m_imageResources.end()) {
            forget(*cached->second);
            m_imageResources.erase(cached);
        }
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

namespace {

// A module file opened for reading its bytes. Opening does not wait (a named pipe or a device would
// otherwise block or never end), and anything but a regular file is refused before a byte is read.
class ModuleFile final : public modres::ByteSource {
public:
    ~ModuleFile() override {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    DWORD open(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0) {
            return errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        }
        struct stat info {};
        if (fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            return ERROR_BAD_EXE_FORMAT;
        }
        m_size = uint64_t(info.st_size);
        return ERROR_SUCCESS;
    }
    uint64_t size() const override { return m_size; }
    bool read(uint64_t offset, void* out, size_t length) const override {
        // A file that shrinks after it was measured gives a short read here, never a fault.
        auto* bytes = static_cast<char*>(out);
        while (length > 0) {
            if (offset > uint64_t(std::numeric_limits<off_t>::max())) {
                return false;
            }
            ssize_t got = ::pread(m_fd, bytes, length, off_t(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            bytes += got;
            offset += uint64_t(got);
            length -= size_t(got);
        }
        return true;
    }

private:
    int m_fd{-1};
    uint64_t m_size{0};
};

// The entry a lookup chooses among the languages of one type and name.
const ModuleTable::Resource* chooseLanguage(const std::vector<const ModuleTable::Resource*>& candidates,
                                            WORD language) {
    if (language != 0) {
        for (const auto* candidate : candidates) {
            if (candidate->language == language) {
                return candidate;
            }
        }
        return nullptr;
    }
    const WORD user = GetUserDefaultLangID();
    const auto first = [&](auto&& matches) -> const ModuleTable::Resource* {
        for (const auto* candidate : candidates) {
            if (matches(candidate->language)) {
                return candidate;
            }
        }
        return nullptr;
    };
    if (const auto* exact = first([&](WORD l) { return l == user; })) {
        return exact;
    }
    if (const auto* primary = first([&](WORD l) { return PRIMARYLANGID(l) == PRIMARYLANGID(user); })) {
        return primary;
    }
    if (const auto* neutral = first([](WORD l) { return PRIMARYLANGID(l) == LANG_NEUTRAL; })) {
        return neutral;
    }
    return candidates.front();
}

} // namespace

HMODULE ModuleTable::loadData(const std::string& path, DWORD& error) {
    ModuleFile file;
    error = file.open(path);
    if (error != ERROR_SUCCESS) {
        return nullptr;
    }
    auto set = std::make_unique<ResourceSet>();
    modres::SectionBytes section;
    set->state = modres::readResourceSection(file, section);
    if (set->state == modres::SectionState::Found) {
        set->section = std::move(section.bytes);
        set->state = modres::findTableNote(set->section.data(), set->section.size(), section.alignment,
                                           set->table, set->tableSize);
        if (set->state == modres::SectionState::Found) {
            set->state = modres::parseTable(set->table, set->tableSize, set->entries);
        }
    }
    if (set->state == modres::SectionState::Damaged) {
        error = ERROR_BAD_EXE_FORMAT;
        return nullptr;
    }
    for (const auto& entry : set->entries) {
        m_resourceHandles.insert(&entry);
    }
    // The handle is the record's address with its lowest bit set, which no loaded module's base has,
    // so a data module is never taken for one that can run.
    auto handle = reinterpret_cast<HMODULE>(reinterpret_cast<uintptr_t>(set.get()) | 1);
    m_dataModules.emplace(handle, std::move(set));
    return handle;
}

bool ModuleTable::isDataModule(HMODULE module) const {
    return m_dataModules.count(module) != 0;
}

void ModuleTable::forget(ResourceSet& set) {
    for (const auto& entry : set.entries) {
        m_resourceHandles.erase(&entry);
    }
}

const ModuleTable::ResourceSet* ModuleTable::resourcesOf(HMODULE module) {
    auto data = m_dataModules.find(module);
    if (data != m_dataModules.end()) {
        return data->second.get();
    }
    if (!module || virtualModule(module)) {
        return nullptr;
    }
    // A loaded module's table is looked up in its mapped image each time, so that a module unloaded
    // and another loaded at the same address is never answered from what the first one held.
    const BYTE* table = nullptr;
    size_t tableSize = 0;
    const bool found = modres::findLoadedTable(module, table, tableSize) == modres::SectionState::Found;
    auto cached = m_imageResources.find(module);
    if (cached != m_imageResources.end()) {
        if (found && cached->second->table == table && cached->second->tableSize == tableSize) {
            return cached->second.get();
        }
        forget(*cached->second);
        m_imageResources.erase(cached);
    }
    if (!found) {
        return nullptr;
    }
    auto set = std::make_unique<ResourceSet>();
    set->table = table;
    set->tableSize = tableSize;
    set->state = modres::parseTable(table, tableSize, set->entries);
    for (const auto& entry : set->entries) {
        m_resourceHandles.insert(&entry);
    }
    return m_imageResources.emplace(module, std::move(set)).first->second.get();
}

const ModuleTable::Resource* ModuleTable::findResource(HMODULE module, const std::u16string& type,
                                                       const std::u16string& name, WORD language,
                                                       DWORD& error) {
    const ResourceSet* set = resourcesOf(module);
    if (!set || set->state != modres::SectionState::Found) {
        error = ERROR_RESOURCE_DATA_NOT_FOUND;
        return nullptr;
    }
    bool typeSeen = false;
    std::vector<const Resource*> candidates;
    for (const auto& entry : set->entries) {
        if (entry.type != type) {
            continue;
        }
        typeSeen = true;
        if (entry.name == name) {
            candidates.push_back(&entry);
        }
    }
    if (candidates.empty()) {
        error = typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
        return nullptr;
    }
    const Resource* chosen = chooseLanguage(candidates, language);
    if (!chosen) {
        error = ERROR_RESOURCE_LANG_NOT_FOUND;
    }
    return chosen;
}

bool ModuleTable::isResource(const void* handle) const {
    return m_resourceHandles.count(handle) != 0;
}

} // namespace tvp
