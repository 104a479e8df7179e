/*
 * Reads the proxies' dispatch interfaces from the type library at typeLibraryPath and caches one
 * ProxyTypeInfo per interface, in a per-thread cache keyed by IID. collect walks an interface and
 * its chain of first base interfaces and stops at IUnknown, IDispatch and IDispatchEx. Along the
 * way it merges functions that share a DISPID into one member whose flags record each declared
 * kind. forInterface then adds lower-case names and the first free dynamic identifier. A change of
 * path empties the cache, so earlier pointers from forInterface die with it.
 */
#include "automation/ProxyTypeInfo.h"

#include <cstring>
#include <map>
#include <memory>

#include <dispex.h>
#include <oleauto.h>

#include "entry/TypeLibraryFile.h"

namespace tavui {

namespace {

struct Cache {
    std::u16string path;
    tvp::ComPtr<ITypeLib> library;
    std::map<std::string, std::unique_ptr<ProxyTypeInfo>> interfaces;
};

Cache& cache() {
    // The cache is thread_local: each thread loads its own library and builds its own entries, so
    // a returned pointer is valid only on the thread that got it.
    static thread_local Cache instance;
    return instance;
}

// The 16 raw bytes of the IID serve as the map key.
std::string key(REFIID iid) { return std::string(reinterpret_cast<const char*>(&iid), sizeof(IID)); }

bool isSystemInterface(const GUID& guid) {
    return IsEqualIID(guid, IID_IUnknown) || IsEqualIID(guid, IID_IDispatch) || IsEqualIID(guid, IID_IDispatchEx);
}

DWORD flagsFor(INVOKEKIND kind) {
    switch (kind) {
    case INVOKE_FUNC:
        return fdexPropCanCall;
    case INVOKE_PROPERTYGET:
        return fdexPropCanGet;
    case INVOKE_PROPERTYPUT:
        return fdexPropCanPut;
    case INVOKE_PROPERTYPUTREF:
        return fdexPropCanPutRef;
    }
    return 0;
}

// The negative flag that a positive one replaces.
DWORD negativeOf(DWORD positive) { return positive << 1; }

void collect(ITypeInfo* info, std::vector<ProxyTypeInfo::Member>& members) {
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr)) || !attr) {
        return;
    }
    const GUID guid = attr->guid;
    const WORD functions = attr->cFuncs;
    const WORD bases = attr->cImplTypes;
    info->ReleaseTypeAttr(attr);
    if (isSystemInterface(guid)) {
        return;
    }
    for (WORD i = 0; i < functions; ++i) {
        FUNCDESC* function = nullptr;
        if (FAILED(info->GetFuncDesc(i, &function)) || !function) {
            continue;
        }
        const DISPID id = function->memid;
        const DWORD positive = flagsFor(function->invkind);
        info->ReleaseFuncDesc(function);
        ProxyTypeInfo::Member* member = nullptr;
        // Functions that share a DISPID, such as a property's get and put, fold into one member.
        for (auto& known : members) {
            if (known.id == id) {
                member = &known;
            }
        }
        if (!member) {
            BSTR name = nullptr;
            if (FAILED(info->GetDocumentation(id, &name, nullptr, nullptr, nullptr)) || !name) {
                continue;
            }
            // A new member starts from a fixed flag word, which the kind of each declaring
            // function then adjusts below.
            members.push_back({std::u16string(name, SysStringLen(name)), {}, id, 0x2A2A});
            SysFreeString(name);
            member = &members.back();
        }
        // A property with both get and put ends with fdexPropCanGet and fdexPropCanPut set and
        // with fdexPropCannotGet and fdexPropCannotPut cleared. Each negative flag is the bit just
        // above its positive one.
        member->flags = (member->flags & ~negativeOf(positive)) | positive;
    }
    // Only the first implemented type is followed. Derived members are collected before base ones,
    // so for a shared DISPID the name from the derived interface is kept.
    if (bases > 0) {
        HREFTYPE reference = 0;
        tvp::ComPtr<ITypeInfo> base;
        if (SUCCEEDED(info->GetRefTypeOfImplType(0, &reference)) &&
            SUCCEEDED(info->GetRefTypeInfo(reference, base.put())) && base) {
            collect(base.get(), members);
        }
    }
}

} // namespace

std::u16string lowerCaseName(std::u16string_view name) {
    std::u16string lower(name);
    for (char16_t& c : lower) {
        // Letters A–Z and U+00C0–U+00DE, except U+00D7 (which is not a letter), move up by 0x20,
        // so "ÄB" becomes "äb"; everything else is unchanged.
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            c = char16_t(c + 0x20);
        }
    }
    return lower;
}

const ProxyTypeInfo* ProxyTypeInfo::forInterface(REFIID iid) {
    Cache& c = cache();
    const std::u16string& path = typeLibraryPath();
    if (path.empty()) {
        return nullptr;
    }
    // A load failure leaves the new path recorded but no library, so the next call tries again.
    if (path != c.path || !c.library) {
        c.interfaces.clear();
        c.library.reset();
        c.path = path;
        if (FAILED(LoadTypeLib(path.c_str(), c.library.put()))) {
            c.library.reset();
            return nullptr;
        }
    }
    const std::string k = key(iid);
    if (const auto it = c.interfaces.find(k); it != c.interfaces.end()) {
        return it->second.get();
    }
    auto info = std::make_unique<ProxyTypeInfo>();
    if (FAILED(c.library->GetTypeInfoOfGuid(iid, info->typeInfo.put())) || !info->typeInfo) {
        // A missing interface is remembered as null, so later lookups answer null from the map
        // without asking the library.
        c.interfaces[k] = nullptr;
        return nullptr;
    }
    collect(info->typeInfo.get(), info->members);
    for (auto& member : info->members) {
        member.lowerName = lowerCaseName(member.name);
        // Identifiers at or above 2^28, and negative ones, are skipped: members 1, 5 and
        // 0x60020000 give nextDispid 6.
        if (info->nextDispid <= member.id && member.id < (1 << 28)) {
            info->nextDispid = member.id + 1;
        }
    }
    return (c.interfaces[k] = std::move(info)).get();
}

} // namespace tavui
