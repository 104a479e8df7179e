// Loading type libraries from files and modules, and their registration under HKEY_CLASSES_ROOT.
#include <objbase.h>
#include <oleauto.h>
#include <winreg.h>

#include <tvp/module.h>
#include <tvp/text.h>

#include "TypeLib.h"
#include <tvp/TypeLibraryFormat.h>
#include "TypeLibraryImage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <new>
#include <sys/stat.h>
#include <vector>

namespace {

// Larger files are not type libraries of this platform; refusing them bounds what a bad path costs.
constexpr uint64_t kMaxFileSize = 64u << 20;
const char16_t kAutomationMarshaler[] = u"{00020424-0000-0000-C000-000000000046}";

// The path is converted to UTF-8 and backslashes are turned into forward slashes, so Windows-style
// paths work with the host file calls below.
std::string hostPath(const std::u16string& path) {
    std::string narrow = tvp::toUtf8(path);
    std::replace(narrow.begin(), narrow.end(), '\\', '/');
    return narrow;
}

// The path must name an existing regular file. The first 8 bytes decide the kind: an ELF module
// gives its embedded resource, anything else is read whole. The header bytes already read are
// reused, so the file is read only once.
HRESULT loadBytes(const std::u16string& path, std::vector<BYTE>& bytes) {
    std::string file = hostPath(path);
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    char head[8] = {};
    in.read(head, sizeof head);
    std::streamsize got = in.gcount();
    // ELF magic bytes. A module is not size-limited here, since its resource is read separately.
    if (got >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') {
        // A module: its embedded library is resource "TYPELIB" 1, read from the file as data so that
        // nothing of the module runs. A module may well be larger than any type library.
        if (!tvp::readModuleResource(path, u"TYPELIB", MAKEINTRESOURCEW(1), bytes)) {
            return TYPE_E_CANTLOADLIBRARY;
        }
        return S_OK;
    }
    // The size cap applies only to plain files. For example, a file of 70 MiB is refused with
    // TYPE_E_INVDATAREAD before anything more is read.
    if (uint64_t(info.st_size) > kMaxFileSize) {
        return TYPE_E_INVDATAREAD;
    }
    // The header bytes go first and the rest follows. For example, for a 100-byte file, got is 8
    // and 92 more bytes are read. A file shorter than 8 bytes is already complete after the header
    // read.
    bytes.assign(head, head + got);
    bytes.resize(size_t(info.st_size));
    if (size_t(info.st_size) > size_t(got)) {
        in.read(reinterpret_cast<char*>(bytes.data()) + got, std::streamsize(info.st_size) - got);
        // A short read, such as a file truncated after stat, fails as TYPE_E_IOERROR rather than
        // returning zero-filled bytes.
        if (in.gcount() != std::streamsize(info.st_size) - got) {
            return TYPE_E_IOERROR;
        }
    }
    return S_OK;
}

std::u16string guidText(REFGUID guid) {
    OLECHAR text[CHARS_IN_GUID];
    // CHARS_IN_GUID counts the terminating null, so one is subtracted to keep only the braced
    // text.
    StringFromGUID2(guid, text, CHARS_IN_GUID);
    return std::u16string(text, CHARS_IN_GUID - 1);
}

std::u16string hex(unsigned value) {
    // The same hexadecimal text is produced for writing and for looking up version and locale
    // keys, so registration and lookup agree on key names.
    return tvp::format(u"%x", value);
}

const char16_t* sysKindName(SYSKIND kind) {
    switch (kind) {
    case SYS_WIN16:
        return u"win16";
    case SYS_WIN32:
        return u"win32";
    case SYS_MAC:
        return u"mac";
    case SYS_WIN64:
        return u"win64";
    }
    // An unknown SYSKIND falls back to win32.
    return u"win32";
}

// Owns at most one registry handle and closes it on destruction; copying is deleted so the handle
// is never closed twice.
class Key {
public:
    Key() = default;
    ~Key() {
        if (m_key) {
            RegCloseKey(m_key);
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    bool create(HKEY parent, const std::u16string& path) {
        return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                               nullptr) == ERROR_SUCCESS;
    }
    bool open(HKEY parent, const std::u16string& path) {
        return RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &m_key) == ERROR_SUCCESS;
    }
    bool set(const char16_t* name, const std::u16string& value) {
        // The byte count includes the terminating null, as REG_SZ data stores it.
        return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              DWORD((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
    }
    // The first query learns the size and type, and only REG_SZ is accepted. The buffer gets one
    // extra character, and the second query fills it. Trailing nulls are then trimmed, because the
    // stored data may or may not include its terminator. A null name reads the key's default
    // value.
    bool text(const char16_t* name, std::u16string& value) const {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_SZ) {
            return false;
        }
        std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
        if (RegQueryValueExW(m_key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
            ERROR_SUCCESS) {
            return false;
        }
        buffer.resize(size / sizeof(char16_t));
        while (!buffer.empty() && buffer.back() == u'\0') {
            buffer.pop_back();
        }
        value = buffer;
        return true;
    }
    std::vector<std::u16string> subkeys() const {
        std::vector<std::u16string> names;
        // Enumeration stops at the first index that fails, which includes the end of the list.
        for (DWORD i = 0;; ++i) {
            char16_t name[256];
            DWORD length = 256;
            if (RegEnumKeyExW(m_key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
                break;
            }
            names.emplace_back(name, length);
        }
        return names;
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key{nullptr};
};

// "major.minor" in hexadecimal, as registration writes version keys.
bool parseVersion(const std::u16string& text, unsigned& major, unsigned& minor) {
    size_t dot = text.find(u'.');
    if (dot == std::u16string::npos || dot == 0 || dot + 1 >= text.size()) {
        return false;
    }
    const char16_t* end = nullptr;
    major = tvp::u16toul(text.c_str(), &end, 16);
    if (end != text.c_str() + dot) {
        return false;
    }
    minor = tvp::u16toul(text.c_str() + dot + 1, &end, 16);
    return end == text.c_str() + text.size();
}

} // namespace

// The output is cleared before the path is checked, so every failure leaves it null. bad_alloc
// from the byte vector, the strings or the plain new below becomes E_OUTOFMEMORY. Only
// REGKIND_REGISTER registers; any other kind just loads.
extern "C" HRESULT STDAPICALLTYPE LoadTypeLibEx(LPCOLESTR szFile, REGKIND regkind, ITypeLib** pptlib) {
    if (!pptlib) {
        return E_INVALIDARG;
    }
    *pptlib = nullptr;
    if (!szFile || !*szFile) {
        return E_INVALIDARG;
    }
    std::vector<BYTE> bytes;
    HRESULT hr;
    try {
        hr = loadBytes(szFile, bytes);
        if (FAILED(hr)) {
            return hr;
        }
        std::shared_ptr<const tvp::TypeLibraryImage> image;
        hr = tvp::TypeLibraryImage::parse(bytes.data(), bytes.size(), image);
        if (FAILED(hr)) {
            return hr;
        }
        auto* library = new tvp::TypeLib(std::move(image));
        if (regkind == REGKIND_REGISTER) {
            hr = RegisterTypeLib(library, szFile, nullptr);
            if (FAILED(hr)) {
                // If registration fails, the library is released and not returned, so a caller
                // never receives a half-registered result.
                library->Release();
                return hr;
            }
        }
        *pptlib = library;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
    return LoadTypeLibEx(szFile, REGKIND_NONE, pptlib);
}

// Writes TypeLib\{libid}\major.minor, with the description as its default value and, below it,
// lcid\platform holding the path, plus FLAGS and HELPDIR. Then each listed automation interface
// gets its own Interface entry. For example, version 1.10 becomes the key "1.a".
extern "C" HRESULT STDAPICALLTYPE RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath,
                                                  LPCOLESTR szHelpDir) {
    if (!ptlib || !szFullPath) {
        return E_INVALIDARG;
    }
    TLIBATTR* attr = nullptr;
    HRESULT hr = ptlib->GetLibAttr(&attr);
    if (FAILED(hr)) {
        return hr;
    }
    std::u16string libid = guidText(attr->guid);
    std::u16string version = hex(attr->wMajorVerNum) + u"." + hex(attr->wMinorVerNum);
    std::u16string versionPath = u"TypeLib\\" + libid + u"\\" + version;
    LCID lcid = attr->lcid;
    SYSKIND sysKind = attr->syskind;
    WORD libFlags = attr->wLibFlags;
    // The values that are still needed are copied out first, because the attribute block is gone
    // after this release.
    ptlib->ReleaseTLibAttr(attr);

    BSTR name = nullptr;
    BSTR doc = nullptr;
    ptlib->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
    // The description prefers the library's doc string, then its name, then empty text. The return
    // of GetDocumentation is not checked; on failure both stay null and the description is empty.
    std::u16string description = doc    ? std::u16string(doc, SysStringLen(doc))
                                 : name ? std::u16string(name, SysStringLen(name))
                                        : u"";
    SysFreeString(name);
    SysFreeString(doc);

    Key versionKey;
    Key pathKey;
    Key flagsKey;
    Key helpKey;
    // The chain stops at the first failing step; keys created before it stay in the registry.
    bool ok = versionKey.create(HKEY_CLASSES_ROOT, versionPath) && versionKey.set(nullptr, description) &&
              pathKey.create(versionKey.get(), hex(lcid) + u"\\" + sysKindName(sysKind)) &&
              pathKey.set(nullptr, szFullPath) && flagsKey.create(versionKey.get(), u"FLAGS") &&
              flagsKey.set(nullptr, tvp::toU16(libFlags)) && helpKey.create(versionKey.get(), u"HELPDIR") &&
              helpKey.set(nullptr, szHelpDir ? std::u16string(szHelpDir) : std::u16string());
    if (!ok) {
        return TYPE_E_REGISTRYACCESS;
    }
    // Automation interfaces are marshalled from the library's description: each names the library.
    UINT count = ptlib->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        ITypeInfo* info = nullptr;
        if (FAILED(ptlib->GetTypeInfo(i, &info))) {
            continue;
        }
        TYPEATTR* typeAttr = nullptr;
        if (SUCCEEDED(info->GetTypeAttr(&typeAttr))) {
            bool automation = typeAttr->typekind == TKIND_DISPATCH ||
                              (typeAttr->typekind == TKIND_INTERFACE &&
                               (typeAttr->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION)));
            if (automation) {
                BSTR typeName = nullptr;
                // MEMBERID_NIL asks for the type's own name, which becomes the interface key's
                // default value.
                info->GetDocumentation(MEMBERID_NIL, &typeName, nullptr, nullptr, nullptr);
                std::u16string interfacePath = u"Interface\\" + guidText(typeAttr->guid);
                Key interfaceKey;
                Key proxyKey;
                Key proxy32Key;
                Key libraryKey;
                ok = interfaceKey.create(HKEY_CLASSES_ROOT, interfacePath) &&
                     interfaceKey.set(nullptr,
                                      typeName ? std::u16string(typeName, SysStringLen(typeName)) : u"") &&
                     proxyKey.create(interfaceKey.get(), u"ProxyStubClsid") &&
                     proxyKey.set(nullptr, kAutomationMarshaler) &&
                     proxy32Key.create(interfaceKey.get(), u"ProxyStubClsid32") &&
                     proxy32Key.set(nullptr, kAutomationMarshaler) &&
                     libraryKey.create(interfaceKey.get(), u"TypeLib") && libraryKey.set(nullptr, libid) &&
                     libraryKey.set(u"Version", version);
                SysFreeString(typeName);
            }
            info->ReleaseTypeAttr(typeAttr);
        }
        info->Release();
        // ok keeps its true value from the library chain when a type is skipped or not automation,
        // so only a failed interface write stops the loop. Entries already written stay.
        if (!ok) {
            return TYPE_E_REGISTRYACCESS;
        }
    }
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid,
                                                    SYSKIND syskind) {
    std::u16string libid = guidText(libID);
    std::u16string version = hex(wVerMajor) + u"." + hex(wVerMinor);
    std::u16string libraryPath = u"TypeLib\\" + libid;
    std::u16string versionPath = libraryPath + u"\\" + version;
    std::u16string localePath = versionPath + u"\\" + hex(lcid);
    {
        Key registered;
        // The exact locale and platform key must exist, or nothing is removed. The block scope
        // closes that handle before any deletion starts.
        if (!registered.open(HKEY_CLASSES_ROOT, localePath + u"\\" + sysKindName(syskind))) {
            return TYPE_E_REGISTRYACCESS;
        }
    }
    // The interfaces that name this library and version go first.
    Key interfaces;
    if (interfaces.open(HKEY_CLASSES_ROOT, u"Interface")) {
        // The subkey names are collected before any deletion, so removing an interface does not
        // shift the enumeration.
        for (const auto& iid : interfaces.subkeys()) {
            Key library;
            std::u16string owner;
            std::u16string ownerVersion;
            // An interface is removed only when its TypeLib default value equals the libid,
            // ignoring case, and its Version text equals the version exactly.
            if (library.open(interfaces.get(), iid + u"\\TypeLib") && library.text(nullptr, owner) &&
                tvp::equalsIgnoreCase(owner, libid) && library.text(u"Version", ownerVersion) &&
                ownerVersion == version) {
                RegDeleteTreeW(interfaces.get(), iid.c_str());
            }
        }
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (localePath + u"\\" + sysKindName(syskind)).c_str());
    // Empty parents follow: the locale, then the version once no locale is left, then the library.
    Key locale;
    // The locale key is removed only when no platform key is left under it.
    if (locale.open(HKEY_CLASSES_ROOT, localePath) && locale.subkeys().empty()) {
        RegDeleteKeyW(HKEY_CLASSES_ROOT, localePath.c_str());
    }
    Key versionKey;
    if (versionKey.open(HKEY_CLASSES_ROOT, versionPath)) {
        bool localesLeft = false;
        // FLAGS and HELPDIR are not locales. If only they remain, the whole version tree goes,
        // including them.
        for (const auto& name : versionKey.subkeys()) {
            localesLeft = localesLeft ||
                          !(tvp::equalsIgnoreCase(name, u"FLAGS") || tvp::equalsIgnoreCase(name, u"HELPDIR"));
        }
        if (!localesLeft) {
            RegDeleteTreeW(HKEY_CLASSES_ROOT, versionPath.c_str());
        }
    }
    Key libraryKey;
    // The library key is removed only once no version key is left under it.
    if (libraryKey.open(HKEY_CLASSES_ROOT, libraryPath) && libraryKey.subkeys().empty()) {
        RegDeleteKeyW(HKEY_CLASSES_ROOT, libraryPath.c_str());
    }
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE QueryPathOfRegTypeLib(REFGUID guid, USHORT wMaj, USHORT wMin, LCID lcid,
                                                        LPBSTR lpbstrPathName) {
    if (!lpbstrPathName) {
        return E_INVALIDARG;
    }
    *lpbstrPathName = nullptr;
    Key library;
    if (!library.open(HKEY_CLASSES_ROOT, u"TypeLib\\" + guidText(guid))) {
        return TYPE_E_LIBNOTREGISTERED;
    }
    // The same major version with the highest minor version at least as high as asked.
    std::u16string best;
    unsigned bestMinor = 0;
    for (const auto& name : library.subkeys()) {
        unsigned major = 0;
        unsigned minor = 0;
        if (parseVersion(name, major, minor) && major == wMaj && minor >= wMin &&
            (best.empty() || minor > bestMinor)) {
            best = name;
            bestMinor = minor;
        }
    }
    if (best.empty()) {
        return TYPE_E_LIBNOTREGISTERED;
    }
    // The exact locale, then its language alone, then the neutral locale.
    const std::u16string locales[] = {hex(lcid), hex(lcid & 0x3FF), u"0"};
    for (const auto& locale : locales) {
        for (const char16_t* platform : {u"win64", u"win32"}) {
            Key pathKey;
            std::u16string path;
            if (pathKey.open(library.get(), best + u"\\" + locale + u"\\" + platform) &&
                pathKey.text(nullptr, path)) {
                *lpbstrPathName = SysAllocStringLen(path.data(), UINT(path.size()));
                // A failed allocation reports E_OUTOFMEMORY, leaving the output null.
                return *lpbstrPathName ? S_OK : E_OUTOFMEMORY;
            }
        }
    }
    return TYPE_E_LIBNOTREGISTERED;
}

// The path is found by the registry lookup and loaded without registering again. It is freed
// whether or not the load succeeds.
extern "C" HRESULT STDAPICALLTYPE LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid,
                                                 ITypeLib** pptlib) {
    if (!pptlib) {
        return E_INVALIDARG;
    }
    *pptlib = nullptr;
    BSTR path = nullptr;
    HRESULT hr = QueryPathOfRegTypeLib(rguid, wVerMajor, wVerMinor, lcid, &path);
    if (FAILED(hr)) {
        return hr;
    }
    hr = LoadTypeLib(path, pptlib);
    SysFreeString(path);
    return hr;
}
