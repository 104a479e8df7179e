// Module-level services of the framework: the module's instance and resource handles, the host
// application's main window, and the framework's hooks for a COM server's exports.
#pragma once

#include <objbase.h>
#include <windows.h>

class CWnd;

// The module the framework is linked into.
HINSTANCE AfxGetInstanceHandle();
// The module resources are loaded from: the instance unless AfxSetResourceHandle named another.
HINSTANCE AfxGetResourceHandle();
// Names the module resources come from; null goes back to the instance.
void AfxSetResourceHandle(HINSTANCE resources);

// The host application's main window, when it has one (null otherwise). The host (or a test) names
// it with AfxSetMainWnd; the framework never deletes it. A main window whose handle has been
// destroyed is not answered.
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* window);

// The framework's class factories, as a COM server's registration uses them. The module has none, so
// registering or unregistering them all succeeds and changes nothing.
class COleObjectFactory {
public:
    static BOOL UpdateRegistryAll(BOOL registering = TRUE);
    static BOOL RegisterAll();
    static void RevokeAll();
};

// The framework's class-object lookup: with no class factories, every class is unavailable (ppv is
// set to null; E_POINTER without ppv).
HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* ppv);
// Whether the framework holds objects that keep the module loaded: S_OK when it holds none.
HRESULT AfxDllCanUnloadNow();

namespace tvf {
// Called by a window object as it ends, so that AfxGetMainWnd never answers a deleted object.
void forgetMainWindow(CWnd* window);
} // namespace tvf
