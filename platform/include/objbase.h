// COM library: initialisation, task memory, class objects and GUID texts.
//
// CoInitialize nests per thread: the first call answers S_OK, later ones S_FALSE, and each needs its
// CoUninitialize. Classes come from the platform's in-process class registry (tvp/ClassRegistry.h);
// there are no out-of-process servers, so every creation context that includes the in-process server
// reaches the same registry.
#pragma once

#include <unknwn.h>
#include <wtypes.h>

typedef enum tagCOINIT {
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_MULTITHREADED = 0x0,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
} COINIT;

typedef enum tagCLSCTX {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_INPROC_SERVER16 = 0x8,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_INPROC_HANDLER16 = 0x20,
    CLSCTX_NO_CODE_DOWNLOAD = 0x400,
    CLSCTX_NO_CUSTOM_MARSHAL = 0x1000,
    CLSCTX_ENABLE_CODE_DOWNLOAD = 0x2000,
    CLSCTX_NO_FAILURE_LOG = 0x4000,
    CLSCTX_DISABLE_AAA = 0x8000,
    CLSCTX_ENABLE_AAA = 0x10000,
    CLSCTX_FROM_DEFAULT_CONTEXT = 0x20000,
    CLSCTX_ACTIVATE_32_BIT_SERVER = 0x40000,
    CLSCTX_ACTIVATE_64_BIT_SERVER = 0x80000,
} CLSCTX;
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

// Length of the registry form of a GUID, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", with its terminator.
#define CHARS_IN_GUID 39

// Functions of the COM library, exported by libtavui.so (windef.h).
#define WINOLEAPI extern "C" TVP_EXPORT HRESULT STDAPICALLTYPE
#define WINOLEAPI_(type) extern "C" TVP_EXPORT type STDAPICALLTYPE

extern "C" {
WINOLEAPI CoInitialize(LPVOID reserved);
WINOLEAPI CoInitializeEx(LPVOID reserved, DWORD coInit);
WINOLEAPI_(void) CoUninitialize(void);
WINOLEAPI_(LPVOID) CoTaskMemAlloc(SIZE_T cb);
WINOLEAPI_(LPVOID) CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
WINOLEAPI_(void) CoTaskMemFree(LPVOID pv);

// REGDB_E_CLASSNOTREG for a class nobody registered; CLASS_E_NOAGGREGATION when an outer object is
// given to a class that does not support aggregation; the class's own failure otherwise.
WINOLEAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                           LPVOID* ppv);
// The class object (normally its IClassFactory). pvReserved (server information) must be null.
WINOLEAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
// ProgID -> CLSID; the ProgID is compared without regard to case. A text in registry GUID form is
// accepted as the CLSID itself. CO_E_CLASSSTRING when the ProgID is not registered.
WINOLEAPI CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// The ProgID of a class, in memory from CoTaskMemAlloc. REGDB_E_CLASSNOTREG when it has none.
WINOLEAPI ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hex) and answers the count of characters
// written including the terminator, or 0 when cchMax is smaller than 39.
WINOLEAPI_(int) StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
WINOLEAPI StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
WINOLEAPI StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
// Parse the braced registry form (hex digits of either case). CLSIDFromString also accepts a
// registered ProgID; a malformed text gives CO_E_CLASSSTRING (CLSIDFromString) or E_INVALIDARG
// (IIDFromString), and the output is then GUID_NULL.
WINOLEAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
WINOLEAPI IIDFromString(LPCOLESTR lpsz, LPIID lpiid);

// Entry points of an in-process server: its class objects, and whether it may be unloaded.
HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
HRESULT STDAPICALLTYPE DllCanUnloadNow(void);
}

namespace tvp {
// Depth of CoInitialize calls on this thread (0 = not initialised). For tests.
TVP_EXPORT int comInitDepth();
} // namespace tvp
