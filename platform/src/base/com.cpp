// COM library initialisation and task memory.
#include <objbase.h>

#include <cstdlib>

namespace {
thread_local int t_comDepth = 0;
}

int tvp::comInitDepth() {
    return t_comDepth;
}

extern "C" HRESULT STDAPICALLTYPE CoInitializeEx(LPVOID, DWORD) {
    return t_comDepth++ == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE CoInitialize(LPVOID reserved) {
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

extern "C" void STDAPICALLTYPE CoUninitialize(void) {
    // An unbalanced call is ignored rather than driving the depth negative.
    if (t_comDepth > 0) {
        --t_comDepth;
    }
}

extern "C" LPVOID STDAPICALLTYPE CoTaskMemAlloc(SIZE_T cb) {
    return std::malloc(cb ? cb : 1);
}

extern "C" LPVOID STDAPICALLTYPE CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    return std::realloc(pv, cb ? cb : 1);
}

extern "C" void STDAPICALLTYPE CoTaskMemFree(LPVOID pv) {
    std::free(pv);
}
