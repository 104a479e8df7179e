// The exports of a self-registering in-process COM server. They exist so that the engine's automation
// type library can be registered with the system; the engine offers no creatable classes of its own.
// They are exported from libtavui.so under their C names, as a COM server's are.
#include <objbase.h>
#include <olectl.h>
#include <oleauto.h>
#include <windows.h>

#include <tvp/ComPtr.h>
#include <tvp/module.h>

#include <string>

namespace {

// The class factories of the window framework. The engine registers none of its own, so the table is
// empty and registering or unregistering it always succeeds.
HRESULT registerFrameworkClassFactories(bool /*registering*/) {
    return S_OK;
}

// Loads the type library from the engine module's file (which embeds it as resource "TYPELIB" 1), else
// from a ".tlb" file beside it. The module's file name is returned for registration.
HRESULT loadEngineTypeLibrary(tvp::ComPtr<ITypeLib>& library, std::u16string& fileName) {
    char16_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(tvp::engineModule(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_INSUFFICIENT_BUFFER);
    }
    fileName.assign(path, length);
    HRESULT hr = LoadTypeLib(fileName.c_str(), library.put());
    if (SUCCEEDED(hr)) {
        return hr;
    }
    // The extension is the file name's own: a "." in a directory name does not start one.
    size_t nameStart = fileName.find_last_of(u"\\/:");
    nameStart = nameStart == std::u16string::npos ? 0 : nameStart + 1;
    size_t dot = fileName.rfind(u'.');
    std::u16string tlb =
        (dot == std::u16string::npos || dot < nameStart ? fileName : fileName.substr(0, dot)) + u".tlb";
    hr = LoadTypeLib(tlb.c_str(), library.put());
    if (SUCCEEDED(hr)) {
        fileName = tlb;
    }
    return hr;
}

HRESULT registerTypeLibrary() {
    tvp::ComPtr<ITypeLib> library;
    std::u16string fileName;
    HRESULT hr = loadEngineTypeLibrary(library, fileName);
    if (FAILED(hr)) {
        return hr;
    }
    size_t separator = fileName.find_last_of(u"\\/:");
    std::u16string helpDirectory =
        separator == std::u16string::npos ? std::u16string() : fileName.substr(0, separator + 1);
    return RegisterTypeLib(library.get(), fileName.c_str(), helpDirectory.c_str());
}

void unregisterTypeLibrary() {
    tvp::ComPtr<ITypeLib> library;
    std::u16string fileName;
    if (FAILED(loadEngineTypeLibrary(library, fileName))) {
        return;
    }
    TLIBATTR* attr = nullptr;
    if (FAILED(library->GetLibAttr(&attr))) {
        return;
    }
    // Reached through the automation library by name, so that a system without the function is left
    // alone.
    if (HMODULE oleaut = LoadLibraryW(u"oleaut32.dll")) {
        using UnRegisterFunction = HRESULT(STDAPICALLTYPE*)(REFGUID, WORD, WORD, LCID, SYSKIND);
        if (FARPROC address = GetProcAddress(oleaut, "UnRegisterTypeLib")) {
            auto unregister = reinterpret_cast<UnRegisterFunction>(reinterpret_cast<void (*)(void)>(address));
            unregister(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, attr->syskind);
        }
        FreeLibrary(oleaut);
    }
    library->ReleaseTLibAttr(attr);
}

} // namespace

extern "C" TVP_EXPORT HRESULT STDAPICALLTYPE DllRegisterServer(void) {
    if (FAILED(registerFrameworkClassFactories(true))) {
        return SELFREG_E_CLASS;
    }
    return registerTypeLibrary();
}

extern "C" TVP_EXPORT HRESULT STDAPICALLTYPE DllUnregisterServer(void) {
    if (FAILED(registerFrameworkClassFactories(false))) {
        return SELFREG_E_CLASS;
    }
    unregisterTypeLibrary();
    return S_OK;
}

extern "C" TVP_EXPORT HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID, REFIID, LPVOID* ppv) {
    // The engine's own class table is empty; the framework's lookup, which has no classes either,
    // answers every request.
    if (!ppv) {
        return E_POINTER;
    }
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" TVP_EXPORT HRESULT STDAPICALLTYPE DllCanUnloadNow(void) {
    return S_FALSE;
}
