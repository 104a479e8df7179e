// Class objects, object creation and the text forms of GUIDs.
#include <objbase.h>

#include <tvp/ClassRegistry.h>
#include <tvp/text.h>

#include <cstdio>
#include <cstring>

namespace {

// Returns the value 0 to 15 of one hex digit, or -1 for any other character.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Reads `digits` hex digits at text[pos]; false when any is missing or not hex.
bool readHex(const char16_t* text, size_t pos, int digits, uint64_t& value) {
    // Stops at the first character that is not hex, including the terminator, so a short string is
    // never read past its end.
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int v = hexValue(text[pos + size_t(i)]);
        if (v < 0) {
            return false;
        }
        // Digits accumulate most significant first: "1A" becomes 0x1, then (0x1 << 4) | 0xA =
        // 0x1A.
        value = (value << 4) | uint64_t(v);
    }
    return true;
}

// Parses exactly "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters, then the end).
bool parseBracedGuid(const char16_t* text, GUID& guid) {
    // The length is checked before any indexing, so every fixed position below lies inside the
    // string.
    if (!text || tvp::u16len(text) != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' ||
        text[14] != u'-' || text[19] != u'-' || text[24] != u'-') {
        return false;
    }
    uint64_t v = 0;
    if (!readHex(text, 1, 8, v)) {
        return false;
    }
    guid.Data1 = uint32_t(v);
    if (!readHex(text, 10, 4, v)) {
        return false;
    }
    guid.Data2 = uint16_t(v);
    if (!readHex(text, 15, 4, v)) {
        return false;
    }
    guid.Data3 = uint16_t(v);
    // Data4's first two bytes come from text[20..23], before the dash at 24. The remaining six
    // come from text[25..36].
    static const size_t kBytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, kBytePositions[i], 2, v)) {
            return false;
        }
        guid.Data4[i] = uint8_t(v);
    }
    return true;
}

// The copy lives in task memory and the caller frees it with CoTaskMemFree. On failure *out is
// left untouched, so callers null it beforehand.
HRESULT allocCopy(const char16_t* text, size_t length, LPOLESTR* out) {
    auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc((length + 1) * sizeof(OLECHAR)));
    if (!copy) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(copy, text, length * sizeof(OLECHAR));
    copy[length] = 0;
    *out = copy;
    return S_OK;
}

// There are no out-of-process servers: a request that excludes the in-process server cannot be met.
bool reachesInprocServer(DWORD context) {
    // A request for only CLSCTX_LOCAL_SERVER masks to zero and fails.
    return (context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) != 0;
}

} // namespace

extern "C" HRESULT STDAPICALLTYPE CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext,
                                                   REFIID riid, LPVOID* ppv) {
    if (!ppv) {
        return E_POINTER;
    }
    *ppv = nullptr;
    if (!reachesInprocServer(dwClsContext)) {
        return REGDB_E_CLASSNOTREG;
    }
    // Aggregation must ask for IUnknown, as COM requires of every aggregating creator.
    if (pUnkOuter && !IsEqualIID(riid, IID_IUnknown)) {
        return CLASS_E_NOAGGREGATION;
    }
    return tvp::ClassRegistry::instance().createInstance(rclsid, pUnkOuter, riid, ppv);
}

extern "C" HRESULT STDAPICALLTYPE CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved,
                                                   REFIID riid, LPVOID* ppv) {
    if (!ppv) {
        return E_POINTER;
    }
    *ppv = nullptr;
    if (pvReserved) {
        return E_INVALIDARG;
    }
    if (!reachesInprocServer(dwClsContext)) {
        return REGDB_E_CLASSNOTREG;
    }
    return tvp::ClassRegistry::instance().getClassObject(rclsid, riid, ppv);
}

extern "C" HRESULT STDAPICALLTYPE CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
    if (!lpszProgID || !lpclsid) {
        return E_INVALIDARG;
    }
    // Braced GUID text is taken as the CLSID itself without consulting the registry. Any other
    // text is looked up as a ProgID.
    if (parseBracedGuid(lpszProgID, *lpclsid)) {
        return S_OK;
    }
    return tvp::ClassRegistry::instance().clsidFromProgId(lpszProgID, lpclsid);
}

extern "C" HRESULT STDAPICALLTYPE ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
    if (!lplpszProgID) {
        return E_INVALIDARG;
    }
    *lplpszProgID = nullptr;
    std::u16string progId;
    HRESULT hr = tvp::ClassRegistry::instance().progIdFromClsid(clsid, &progId);
    if (FAILED(hr)) {
        return hr;
    }
    return allocCopy(progId.data(), progId.size(), lplpszProgID);
}

extern "C" int STDAPICALLTYPE StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
    // CHARS_IN_GUID counts the 38 visible characters plus the terminator, so a smaller buffer
    // writes nothing and returns 0.
    if (!lpsz || cchMax < CHARS_IN_GUID) {
        return 0;
    }
    char narrow[CHARS_IN_GUID + 1];
    std::snprintf(narrow, sizeof narrow, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  unsigned(rguid.Data1), unsigned(rguid.Data2), unsigned(rguid.Data3), rguid.Data4[0],
                  rguid.Data4[1], rguid.Data4[2], rguid.Data4[3], rguid.Data4[4], rguid.Data4[5],
                  rguid.Data4[6], rguid.Data4[7]);
    // The formatted text is plain ASCII, so widening each byte is exact. The loop copies the
    // terminator as well.
    for (int i = 0; i < CHARS_IN_GUID; ++i) {
        lpsz[i] = char16_t(narrow[i]);
    }
    return CHARS_IN_GUID;
}

extern "C" HRESULT STDAPICALLTYPE StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
    if (!lplpsz) {
        return E_INVALIDARG;
    }
    *lplpsz = nullptr;
    OLECHAR text[CHARS_IN_GUID];
    StringFromGUID2(rclsid, text, CHARS_IN_GUID);
    // The 38 visible characters are copied without the terminator, and allocCopy appends one.
    return allocCopy(text, CHARS_IN_GUID - 1, lplpsz);
}

extern "C" HRESULT STDAPICALLTYPE StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) {
    return StringFromCLSID(rclsid, lplpsz);
}

extern "C" HRESULT STDAPICALLTYPE CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
    if (!pclsid) {
        return E_INVALIDARG;
    }
    *pclsid = GUID_NULL;
    // An absent text stands for the null class, as callers that pass optional identifiers expect.
    if (!lpsz || !*lpsz) {
        return S_OK;
    }
    if (parseBracedGuid(lpsz, *pclsid)) {
        return S_OK;
    }
    *pclsid = GUID_NULL;
    if (SUCCEEDED(tvp::ClassRegistry::instance().clsidFromProgId(lpsz, pclsid))) {
        return S_OK;
    }
    return CO_E_CLASSSTRING;
}

extern "C" HRESULT STDAPICALLTYPE IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
    if (!lpiid) {
        return E_INVALIDARG;
    }
    *lpiid = GUID_NULL;
    // A null text gives GUID_NULL with S_OK. An empty string, however, fails to parse and returns
    // E_INVALIDARG. There is no ProgID fallback for interfaces.
    if (!lpsz) {
        return S_OK;
    }
    if (parseBracedGuid(lpsz, *lpiid)) {
        return S_OK;
    }
    *lpiid = GUID_NULL;
    return E_INVALIDARG;
}
