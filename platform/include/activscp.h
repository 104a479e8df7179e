// Active Scripting: the interfaces between a script engine and the application that hosts it, with
// their documented identifiers, constants and method order. The engine behind them is the platform's
// "JScript" (registered in the class registry under that ProgID).
#pragma once

#include <oaidl.h>

// ---- script states, item and text flags

typedef enum tagSCRIPTSTATE {
    // The values are not in lifecycle order: INITIALIZED is 5 while STARTED is 1. A test such as
    // ss >= SCRIPTSTATE_STARTED therefore also matches INITIALIZED, so compare states one by one.
    SCRIPTSTATE_UNINITIALIZED = 0,
    SCRIPTSTATE_INITIALIZED = 5,
    SCRIPTSTATE_STARTED = 1,
    SCRIPTSTATE_CONNECTED = 2,
    SCRIPTSTATE_DISCONNECTED = 3,
    SCRIPTSTATE_CLOSED = 4,
} SCRIPTSTATE;

// GetScriptThreadState answers with one of these two values: the thread is either inside script
// code or not.
typedef enum tagSCRIPTTHREADSTATE {
    SCRIPTTHREADSTATE_NOTINSCRIPT = 0,
    SCRIPTTHREADSTATE_RUNNING = 1,
} SCRIPTTHREADSTATE;

// Real thread identifiers are ordinary DWORDs. The special ones below count down from the top of
// the range: (SCRIPTTHREADID)-1 is 0xFFFFFFFF, -2 is 0xFFFFFFFE and -3 is 0xFFFFFFFD.
typedef DWORD SCRIPTTHREADID;
#define SCRIPTTHREADID_CURRENT ((SCRIPTTHREADID)-1)
#define SCRIPTTHREADID_BASE ((SCRIPTTHREADID)-2)
#define SCRIPTTHREADID_ALL ((SCRIPTTHREADID)-3)

// AddNamedItem flags are single bits that may be combined.
#define SCRIPTITEM_ISVISIBLE 0x00000002
#define SCRIPTITEM_ISSOURCE 0x00000004
#define SCRIPTITEM_GLOBALMEMBERS 0x00000008
#define SCRIPTITEM_ISPERSISTENT 0x00000040
#define SCRIPTITEM_CODEONLY 0x00000200
#define SCRIPTITEM_NOCODE 0x00000400
// The union of the six bits is 0x2|0x4|0x8|0x40|0x200|0x400 = 0x64E. A dwFlags with any bit
// outside this mask carries a flag not listed here.
#define SCRIPTITEM_ALL_FLAGS                                                                                 \
    (SCRIPTITEM_ISSOURCE | SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISPERSISTENT | SCRIPTITEM_GLOBALMEMBERS |       \
     SCRIPTITEM_NOCODE | SCRIPTITEM_CODEONLY)

// AddTypeLib flags. ISPERSISTENT has the same bit value, 0x40, as the item and text forms.
#define SCRIPTTYPELIB_ISCONTROL 0x00000010
#define SCRIPTTYPELIB_ISPERSISTENT 0x00000040

// dwReturnMask bits for IActiveScriptSite::GetItemInfo. Each bit asks for one out-pointer:
// IUNKNOWN for ppiunkItem and ITYPEINFO for ppti.
#define SCRIPTINFO_IUNKNOWN 0x00000001
#define SCRIPTINFO_ITYPEINFO 0x00000002
#define SCRIPTINFO_ALL_FLAGS (SCRIPTINFO_IUNKNOWN | SCRIPTINFO_ITYPEINFO)

// ParseScriptText and AddScriptlet flags. ISVISIBLE (0x2) and ISPERSISTENT (0x40) repeat the item
// flags' values.
#define SCRIPTTEXT_DELAYEXECUTION 0x00000001
#define SCRIPTTEXT_ISVISIBLE 0x00000002
#define SCRIPTTEXT_ISEXPRESSION 0x00000020
#define SCRIPTTEXT_ISPERSISTENT 0x00000040
#define SCRIPTTEXT_HOSTMANAGESSOURCE 0x00000080
#define SCRIPTTEXT_ISXDOMAIN 0x00000100
// The union is 0x1|0x2|0x20|0x40|0x80|0x100 = 0x1E3.
#define SCRIPTTEXT_ALL_FLAGS                                                                                 \
    (SCRIPTTEXT_DELAYEXECUTION | SCRIPTTEXT_ISVISIBLE | SCRIPTTEXT_ISEXPRESSION | SCRIPTTEXT_ISPERSISTENT |  \
     SCRIPTTEXT_HOSTMANAGESSOURCE | SCRIPTTEXT_ISXDOMAIN)

// dwFlags of InterruptScriptThread.
#define SCRIPTINTERRUPT_DEBUG 0x00000001
#define SCRIPTINTERRUPT_RAISEEXCEPTION 0x00000002

// IActiveScriptProperty property identifiers.
#define SCRIPTPROP_NAME 0x00000000
// Identifiers 1 to 3 read the engine's version numbers through GetProperty.
#define SCRIPTPROP_MAJORVERSION 0x00000001
#define SCRIPTPROP_MINORVERSION 0x00000002
#define SCRIPTPROP_BUILDNUMBER 0x00000003

// ---- status codes

#define SCRIPT_E_RECORDED _HRESULT_TYPEDEF_(0x86664004L)
// The error was handed to the site's OnScriptError already; callers must not report it again.
#define SCRIPT_E_REPORTED _HRESULT_TYPEDEF_(0x80020101L)
// OLESCRIPT_E_SYNTAX has the same value, 0x80020101, as SCRIPT_E_REPORTED. A comparison against
// either code therefore matches both.
#define SCRIPT_E_PROPAGATE _HRESULT_TYPEDEF_(0x80020102L)
#define OLESCRIPT_E_SYNTAX _HRESULT_TYPEDEF_(0x80020101L)

// ---- identifiers

DEFINE_GUID(CATID_ActiveScript, 0xF0B7A1A1, 0x9847, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64);
// Component categories under which an engine is registered: one for the base interface and one for
// text parsing.
DEFINE_GUID(CATID_ActiveScriptParse, 0xF0B7A1A2, 0x9847, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0,
            0x64);
DEFINE_GUID(IID_IActiveScript, 0xBB1A2AE1, 0xA4F9, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64);
DEFINE_GUID(IID_IActiveScriptParse32, 0xBB1A2AE2, 0xA4F9, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0,
            0x64);
// The 64-bit parse interface has its own identifier, and asking for one form does not yield the
// other.
DEFINE_GUID(IID_IActiveScriptParse64, 0xC7EF7658, 0xE1EE, 0x480E, 0x97, 0xEA, 0xD5, 0x2C, 0xB4, 0xD7, 0x6D,
            0x17);
DEFINE_GUID(IID_IActiveScriptSite, 0xDB01A1E3, 0xA42B, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0,
            0x64);
DEFINE_GUID(IID_IActiveScriptSiteWindow, 0xD10F6761, 0x83E9, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0,
            0x64);
DEFINE_GUID(IID_IActiveScriptSiteInterruptPoll, 0x539698A0, 0xCDCA, 0x11CF, 0xA5, 0xEB, 0x00, 0xAA, 0x00,
            0x47, 0xA0, 0x63);
DEFINE_GUID(IID_IActiveScriptError, 0xEAE1BA61, 0xA4ED, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0,
            0x64);
DEFINE_GUID(IID_IActiveScriptError64, 0xB21FB2A1, 0x5B8F, 0x4963, 0x8C, 0x21, 0x21, 0x45, 0x0F, 0x84, 0xED,
            0x7F);
DEFINE_GUID(IID_IActiveScriptProperty, 0x4954E0D0, 0xFBC7, 0x11D1, 0x84, 0x10, 0x00, 0x60, 0x08, 0xC3, 0xFB,
            0xFC);
// The class of the platform's JScript engine (ProgID "JScript").
DEFINE_GUID(CLSID_JScript, 0xF414C260, 0x6AC0, 0x11CF, 0xB6, 0xD1, 0x00, 0xAA, 0x00, 0xBB, 0xBB, 0x58);

// IActiveScriptSite::OnScriptError names this type before its full declaration below.
struct IActiveScriptError;

// ---- interfaces

struct IActiveScriptSite : public IUnknown {
    // The declaration order of each interface's methods is its vtable layout, which engine and
    // site share across the binary boundary. Reordering, inserting or removing a method breaks
    // every call made through the other side.
    virtual HRESULT STDMETHODCALLTYPE GetLCID(LCID* plcid) = 0;
    // The engine calls this for each name given to AddNamedItem, using SCRIPTINFO_ bits to say
    // which of the two out-pointers it needs.
    virtual HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask,
                                                  IUnknown** ppiunkItem, ITypeInfo** ppti) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* pbstrVersion) = 0;
    // Called when the script ends, with its result or an exception description. Either pointer may
    // be null.
    virtual HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT* pvarResult,
                                                        const EXCEPINFO* pexcepinfo) = 0;
    // Reports each SCRIPTSTATE change made by the engine.
    virtual HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE ssScriptState) = 0;
    // A site that returns after handling the error makes the engine's call answer
    // SCRIPT_E_REPORTED, so the error is not reported twice.
    virtual HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* pscripterror) = 0;
    // OnEnterScript and OnLeaveScript come in pairs around each entry into script code.
    virtual HRESULT STDMETHODCALLTYPE OnEnterScript() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLeaveScript() = 0;
};
typedef IActiveScriptSite* PIActiveScriptSite;
TV_DECLARE_IID(IActiveScriptSite, IID_IActiveScriptSite)

struct IActiveScriptError : public IUnknown {
    // Fills an EXCEPINFO describing the error.
    virtual HRESULT STDMETHODCALLTYPE GetExceptionInfo(EXCEPINFO* pexcepinfo) = 0;
    // The line is zero-based and counts from the starting line number the block was parsed with.
    virtual HRESULT STDMETHODCALLTYPE GetSourcePosition(DWORD* pdwSourceContext, ULONG* pulLineNumber,
                                                        LONG* plCharacterPosition) = 0;
    // The text of the line holding the error. A host that manages its own source may not supply
    // it.
    virtual HRESULT STDMETHODCALLTYPE GetSourceLineText(BSTR* pbstrSourceLine) = 0;
};
typedef IActiveScriptError* PIActiveScriptError;
TV_DECLARE_IID(IActiveScriptError, IID_IActiveScriptError)

// The 64-bit form adds a source position whose context cookie is pointer-sized.
struct IActiveScriptError64 : public IActiveScriptError {
    // A cookie passed to IActiveScriptParse64 may exceed 32 bits. The DWORD cookie of
    // GetSourcePosition would lose its upper half, and this form returns it whole.
    virtual HRESULT STDMETHODCALLTYPE GetSourcePosition64(ULONGLONG* pdwSourceContext, ULONG* pulLineNumber,
                                                          LONG* plCharacterPosition) = 0;
};
TV_DECLARE_IID(IActiveScriptError64, IID_IActiveScriptError64)

struct IActiveScriptSiteWindow : public IUnknown {
    // The window that engine dialogs take as owner. EnableModeless brackets modal UI shown by the
    // engine.
    virtual HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) = 0;
};
TV_DECLARE_IID(IActiveScriptSiteWindow, IID_IActiveScriptSiteWindow)

// Asked now and then while a script runs: S_OK lets it go on, S_FALSE stops it.
struct IActiveScriptSiteInterruptPoll : public IUnknown {
    // The polling interval is chosen by the engine.
    virtual HRESULT STDMETHODCALLTYPE QueryContinue() = 0;
};
TV_DECLARE_IID(IActiveScriptSiteInterruptPoll, IID_IActiveScriptSiteInterruptPoll)

struct IActiveScript : public IUnknown {
    // Gives the engine its host; the engine calls the site's methods from then on.
    virtual HRESULT STDMETHODCALLTYPE SetScriptSite(IActiveScriptSite* pass) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScriptSite(REFIID riid, void** ppvObject) = 0;
    // Moves the engine between SCRIPTSTATE values. CONNECTED also hooks scripts to the events of
    // named items.
    virtual HRESULT STDMETHODCALLTYPE SetScriptState(SCRIPTSTATE ss) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScriptState(SCRIPTSTATE* pssState) = 0;
    // Releases the site and named items and leaves the engine CLOSED.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    // dwFlags takes SCRIPTITEM_ bits. The object itself is fetched later through the site's
    // GetItemInfo.
    virtual HRESULT STDMETHODCALLTYPE AddNamedItem(LPCOLESTR pstrName, DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddTypeLib(REFGUID rguidTypeLib, DWORD dwMajor, DWORD dwMinor,
                                                 DWORD dwFlags) = 0;
    // A null item name returns the dispatch of the global script namespace.
    virtual HRESULT STDMETHODCALLTYPE GetScriptDispatch(LPCOLESTR pstrItemName, IDispatch** ppdisp) = 0;
    // These thread methods accept the special SCRIPTTHREADID_ values above as well as identifiers
    // they returned.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentScriptThreadID(SCRIPTTHREADID* pstidThread) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScriptThreadID(DWORD dwWin32ThreadId,
                                                        SCRIPTTHREADID* pstidThread) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetScriptThreadState(SCRIPTTHREADID stidThread,
                                                           SCRIPTTHREADSTATE* pstsState) = 0;
    // pexcepinfo describes the exception raised when SCRIPTINTERRUPT_RAISEEXCEPTION is set.
    virtual HRESULT STDMETHODCALLTYPE InterruptScriptThread(SCRIPTTHREADID stidThread,
                                                            const EXCEPINFO* pexcepinfo, DWORD dwFlags) = 0;
    // Makes a new engine holding the same persistent items and script text, without a site.
    virtual HRESULT STDMETHODCALLTYPE Clone(IActiveScript** ppscript) = 0;
};
typedef IActiveScript* PIActiveScript;
TV_DECLARE_IID(IActiveScript, IID_IActiveScript)

struct IActiveScriptParse32 : public IUnknown {
    // Called once before any text is added, putting the engine in the INITIALIZED state.
    virtual HRESULT STDMETHODCALLTYPE InitNew() = 0;
    // Creates a code fragment bound to an item's event; the name it chose comes back in pbstrName.
    virtual HRESULT STDMETHODCALLTYPE AddScriptlet(LPCOLESTR pstrDefaultName, LPCOLESTR pstrCode,
                                                   LPCOLESTR pstrItemName, LPCOLESTR pstrSubItemName,
                                                   LPCOLESTR pstrEventName, LPCOLESTR pstrDelimiter,
                                                   DWORD dwSourceContextCookie, ULONG ulStartingLineNumber,
                                                   DWORD dwFlags, BSTR* pbstrName, EXCEPINFO* pexcepinfo) = 0;
    // dwSourceContextCookie and ulStartingLineNumber are not interpreted by the parser. They come
    // back in IActiveScriptError::GetSourcePosition so the host can map an error to its own
    // source. With SCRIPTTEXT_ISEXPRESSION, the value goes to pvarResult.
    virtual HRESULT STDMETHODCALLTYPE ParseScriptText(LPCOLESTR pstrCode, LPCOLESTR pstrItemName,
                                                      IUnknown* punkContext, LPCOLESTR pstrDelimiter,
                                                      DWORD dwSourceContextCookie, ULONG ulStartingLineNumber,
                                                      DWORD dwFlags, VARIANT* pvarResult,
                                                      EXCEPINFO* pexcepinfo) = 0;
};
TV_DECLARE_IID(IActiveScriptParse32, IID_IActiveScriptParse32)

// The 64-bit form: the same methods with a pointer-sized source-context cookie.
struct IActiveScriptParse64 : public IUnknown {
    // Same contract as IActiveScriptParse32; only the cookie's width differs.
    virtual HRESULT STDMETHODCALLTYPE InitNew() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddScriptlet(LPCOLESTR pstrDefaultName, LPCOLESTR pstrCode,
                                                   LPCOLESTR pstrItemName, LPCOLESTR pstrSubItemName,
                                                   LPCOLESTR pstrEventName, LPCOLESTR pstrDelimiter,
                                                   ULONGLONG dwSourceContextCookie,
                                                   ULONG ulStartingLineNumber, DWORD dwFlags, BSTR* pbstrName,
                                                   EXCEPINFO* pexcepinfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE ParseScriptText(LPCOLESTR pstrCode, LPCOLESTR pstrItemName,
                                                      IUnknown* punkContext, LPCOLESTR pstrDelimiter,
                                                      ULONGLONG dwSourceContextCookie,
                                                      ULONG ulStartingLineNumber, DWORD dwFlags,
                                                      VARIANT* pvarResult, EXCEPINFO* pexcepinfo) = 0;
};
TV_DECLARE_IID(IActiveScriptParse64, IID_IActiveScriptParse64)

// IActiveScriptParse names the form that matches the build's pointer width.
#if defined(__LP64__) || defined(_WIN64)
typedef IActiveScriptParse64 IActiveScriptParse;
// Code that asks for IID_IActiveScriptParse therefore receives the interface whose cookie matches
// the build's pointer size.
#define IID_IActiveScriptParse IID_IActiveScriptParse64
#else
typedef IActiveScriptParse32 IActiveScriptParse;
#define IID_IActiveScriptParse IID_IActiveScriptParse32
#endif
typedef IActiveScriptParse* PIActiveScriptParse;

// Engine settings by identifier; pvarIndex is unused by the properties below and must be null.
struct IActiveScriptProperty : public IUnknown {
    // dwProperty takes a SCRIPTPROP_ identifier or one of the engine's own TVP_SCRIPTPROP_ values
    // below.
    virtual HRESULT STDMETHODCALLTYPE GetProperty(DWORD dwProperty, VARIANT* pvarIndex,
                                                  VARIANT* pvarValue) = 0;
    // pvarValue carries the new value, whose type the property checks.
    virtual HRESULT STDMETHODCALLTYPE SetProperty(DWORD dwProperty, VARIANT* pvarIndex,
                                                  VARIANT* pvarValue) = 0;
};
TV_DECLARE_IID(IActiveScriptProperty, IID_IActiveScriptProperty)

// Settings of the platform's engine, beyond the documented ones, through IActiveScriptProperty.
// TVP_SCRIPTPROP_MEMORYLIMIT: the most memory, in bytes, that the engine's script heap may hold
// (VT_I4, VT_UI4, VT_I8 or VT_UI8; at least 1 MiB; 64 MiB unless set). A script that needs more gets
// an "Out of memory" script error.
#define TVP_SCRIPTPROP_MEMORYLIMIT 0x7F000001
// TVP_SCRIPTPROP_MEMORYUSED (read only): bytes the script heap holds now.
#define TVP_SCRIPTPROP_MEMORYUSED 0x7F000002
