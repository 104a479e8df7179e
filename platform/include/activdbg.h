// The debug side of Active Scripting, as far as a site implements it. The platform has no script
// debugger: its own objects (documents, applications, nodes, error records) do not exist here and are
// passed as IUnknown.
#pragma once

#include <activscp.h>

DEFINE_GUID(IID_IActiveScriptSiteDebug32, 0x51973C11, 0xCB0C, 0x11D0, 0xB5, 0xC9, 0x00, 0xA0, 0x24, 0x4A, 0x0E,
            0x7A);

// The debug side of a script site, as a debugger-aware engine asks for it.
struct IActiveScriptSiteDebug : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetDocumentContextFromPosition(DWORD cookie, ULONG charOffset,
                                                                     ULONG charCount, IUnknown** context) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetApplication(IUnknown** application) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootApplicationNode(IUnknown** node) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnScriptErrorDebug(IUnknown* errorDebug, BOOL* enterDebugger,
                                                         BOOL* callOnScriptError) = 0;
};
