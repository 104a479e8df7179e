// COM library initialisation and task memory.
#include <objbase.h>

#include <cstdlib>

namespace {
thread_local int t_comDepth = 0;
// The concurrency model of the first successful initialisation on this thread (apartment bit).
thread_local DWORD t_comModel = 0;
} // namespace

int tvp::comInitDepth() {
    return t_comDepth;
}

extern "C" HRESULT STDAPICALLTYPE CoInitializeEx(LPVOID, DWORD coInit) {
    DWORD model = coInit & COINIT_APARTMENTTHREADED;
    if (t_comDepth == 0) {
        t_comModel = model;
        ++t_comDepth;
        return S_OK;
    }
    // A thread keeps the model it was first initialised with; asking for the other one fails and, having
    // failed, needs no CoUninitialize.
    if (model != t_comModel) {
        return RPC_E_CHANGED_MODE;
    }
    ++t_comDepth;
    return S_FALSE;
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
    // A zero-length request still answers a distinct, freeable block.
    return std::malloc(cb ? cb : 1);
}

extern "C" LPVOID STDAPICALLTYPE CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    if (!pv) {
        return CoTaskMemAlloc(cb);
    }
    // Resizing a block to nothing frees it and answers null.
    if (cb == 0) {
        std::free(pv);
        return nullptr;
    }
    return std::realloc(pv, cb);
}

extern "C" void STDAPICALLTYPE CoTaskMemFree(LPVOID pv) {
    std::free(pv);
}
