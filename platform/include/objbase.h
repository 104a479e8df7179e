// COM library: initialisation. CoInitialize nests per thread: the first call answers S_OK, later
// ones S_FALSE, and each needs its CoUninitialize.
#pragma once

#include <unknwn.h>

typedef enum tagCOINIT {
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_MULTITHREADED = 0x0,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
} COINIT;

extern "C" {
HRESULT STDAPICALLTYPE CoInitialize(LPVOID reserved);
HRESULT STDAPICALLTYPE CoInitializeEx(LPVOID reserved, DWORD coInit);
void STDAPICALLTYPE CoUninitialize(void);
LPVOID STDAPICALLTYPE CoTaskMemAlloc(SIZE_T cb);
LPVOID STDAPICALLTYPE CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void STDAPICALLTYPE CoTaskMemFree(LPVOID pv);
}

namespace tvp {
// Depth of CoInitialize calls on this thread (0 = not initialised). For tests.
int comInitDepth();
} // namespace tvp
