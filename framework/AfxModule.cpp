/*
 * Keeps the module's resource handle and the host's main window in one function-local state, and
 * supplies COM-server hooks that register nothing and offer no class objects.
 */
#include "AfxModule.h"

#include "CWnd.h"

#include <tvp/module.h>

namespace {

struct ModuleState {
    HINSTANCE resources{nullptr};
    CWnd* mainWindow{nullptr};
};

ModuleState& state() {
    static ModuleState instance;
    return instance;
}

} // namespace

HINSTANCE AfxGetInstanceHandle() {
    return reinterpret_cast<HINSTANCE>(tvp::engineModule());
}

HINSTANCE AfxGetResourceHandle() {
    // Falls back to the engine module whenever no resource module is set or it was reset to null.
    return state().resources ? state().resources : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resources) {
    state().resources = resources;
}

CWnd* AfxGetMainWnd() {
    CWnd* main = state().mainWindow;
    // A window whose handle is gone is answered as null, though it stays stored.
    if (!main || !IsWindow(main->GetSafeHwnd())) {
        return nullptr;
    }
    return main;
}

void AfxSetMainWnd(CWnd* window) {
    state().mainWindow = window;
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL) {
    return TRUE;
}

BOOL COleObjectFactory::RegisterAll() {
    return TRUE;
}

void COleObjectFactory::RevokeAll() {}

HRESULT AfxDllGetClassObject(REFCLSID, REFIID, LPVOID* ppv) {
    if (!ppv) {
        return E_POINTER;
    }
    *ppv = nullptr;
    // ppv is cleared before failing, so callers never see a stale pointer.
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AfxDllCanUnloadNow() {
    return S_OK;
}

void tvf::forgetMainWindow(CWnd* window) {
    // Clears only a matching window, so a window other than the main one ending leaves it set.
    if (state().mainWindow == window) {
        state().mainWindow = nullptr;
    }
}
