// An application that hosts the "JScript" engine through the standard interfaces only: it creates the
// engine from its ProgID, publishes its own IDispatchEx object as the named item "Host", parses three
// blocks with their start lines, starts the engine, calls "main" by name, fires events into script
// handlers and checks the errors the engine reports. Exit code 0 when every check held.
#include <activscp.h>
#include <dispex.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counts failed checks; main turns any nonzero count into exit code 1 and a final FAILED line.
int g_failures = 0;

// Every check is printed as "ok:" or "FAILED:" and the run goes on after a failure, so one run
// shows all results.
void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        ++g_failures;
    } else {
        std::printf("ok: %s\n", what);
    }
}

// Keeps each UTF-16 unit below 0x80 as a byte and writes '?' for every other unit, so "café"
// becomes "caf?"; n comes from the caller, so embedded nulls are copied too.
std::string narrow(const OLECHAR* s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(s[i] < 0x80 ? static_cast<char>(s[i]) : '?');
    }
    return out;
}

// A null BSTR gives the empty string; otherwise the length comes from SysStringLen rather than
// from a search for a terminator.
std::string narrow(BSTR s) {
    return s ? narrow(s, SysStringLen(s)) : std::string();
}

// The application's object: a counter property, a log method, and an event "tick" whose handlers
// script registers with onTick(function) and the application fires with fire().
class HostObject final : public IDispatchEx {
public:
    // These DISPIDs are what GetDispID hands the engine and what InvokeEx, GetMemberProperties and
    // GetMemberName switch on, so all four must stay in step.
    enum : DISPID { kCounter = 1, kLog = 2, kOnTick = 3, kFail = 4 };

    // Each string script passed to log(), in call order; main reads it to see what script did.
    std::vector<std::string> logged;
    // Handler functions from onTick(), each holding one reference taken in InvokeEx and dropped in
    // the destructor.
    std::vector<IDispatch*> handlers;
    long counter = 0;

    ~HostObject() {
        for (IDispatch* h : handlers) {
            h->Release();
        }
    }

    // Calls every handler with (this object, "tick"); answers how many failed.
    int fire() {
        int failed = 0;
        for (IDispatch* h : handlers) {
            // The arguments are built for each handler and cleared after its call, so every
            // handler gets a fresh "tick" string and its own reference to this object.
            VARIANT args[2];
            VariantInit(&args[0]);
            VariantInit(&args[1]);
            args[0].vt = VT_BSTR; // last argument first
            args[0].bstrVal = SysAllocString(u"tick");
            args[1].vt = VT_DISPATCH;
            args[1].pdispVal = this;
            // VariantClear below releases the VT_DISPATCH slot, so this AddRef balances it and the
            // host's count is unchanged after each call.
            AddRef();
            DISPPARAMS params = {args, nullptr, 2, 0};
            // DISPID_VALUE calls the function object itself; a handler that throws makes Invoke
            // fail and is counted here, and main separately expects the engine to report it to the
            // site.
            if (FAILED(h->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, &params, nullptr, nullptr,
                                 nullptr))) {
                ++failed;
            }
            VariantClear(&args[0]);
            VariantClear(&args[1]);
        }
        return failed;
    }

    // IUnknown, IDispatch and IDispatchEx all get the same pointer, since IDispatchEx derives from
    // IDispatch; any other IID clears the output.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, IID_IDispatchEx)) {
            *object = static_cast<IDispatchEx*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 1 for the creator, so the object is deleted by the Release that matches
    // new plus every AddRef.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG r = --m_refs;
        if (r == 0) {
            delete this;
        }
        return r;
    }
    // No type information is offered, so members can only be bound by name through GetDispID or
    // GetIDsOfNames.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    // GetDispID takes a BSTR, so each name is copied first; the first unknown name stops the loop
    // and its error is returned, leaving later ids unset.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        for (UINT i = 0; i < count; ++i) {
            BSTR name = SysAllocString(names[i]);
            HRESULT hr = GetDispID(name, 0, &ids[i]);
            SysFreeString(name);
            if (FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    }
    // Forwards to InvokeEx; the argument-error index is never filled.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* info, UINT*) override {
        return InvokeEx(id, lcid, flags, params, result, info, nullptr);
    }
    // Matching is exact and case-sensitive, so "Counter" gives DISP_E_UNKNOWNNAME; the grfdex
    // flags are ignored.
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR name, DWORD, DISPID* id) override {
        const std::string n = narrow(name);
        if (n == "counter") {
            *id = kCounter;
        } else if (n == "log") {
            *id = kLog;
        } else if (n == "onTick") {
            *id = kOnTick;
        } else if (n == "fail") {
            *id = kFail;
        } else {
            *id = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* info, IServiceProvider*) override {
        // Named arguments are excluded; a property put carries its value as one named argument, so
        // for a put this is 0, which is why the put path checks cArgs instead.
        const UINT positional = params ? params->cArgs - params->cNamedArgs : 0;
        switch (id) {
        case kCounter:
            // Put is tested before get; the value is coerced, so a double 42.0 or the string "42"
            // both store 42, and anything that cannot become VT_I4 gives DISP_E_TYPEMISMATCH.
            if (flags & DISPATCH_PROPERTYPUT) {
                VARIANT v;
                VariantInit(&v);
                if (!params || params->cArgs != 1 ||
                    FAILED(VariantChangeType(&v, &params->rgvarg[0], 0, VT_I4))) {
                    return DISP_E_TYPEMISMATCH;
                }
                counter = v.lVal;
                return S_OK;
            }
            // A get without a result slot falls through to DISP_E_MEMBERNOTFOUND.
            if ((flags & DISPATCH_PROPERTYGET) && result) {
                result->vt = VT_I4;
                result->lVal = counter;
                return S_OK;
            }
            return DISP_E_MEMBERNOTFOUND;
        case kLog:
            // Arguments arrive in reverse, so rgvarg[cArgs - 1] is the first one; params is read
            // only after positional is known to be 1, and only a string is accepted, so log() or
            // log(1) is refused rather than converted.
            if (!(flags & DISPATCH_METHOD) || positional != 1 ||
                params->rgvarg[params->cArgs - 1].vt != VT_BSTR) {
                return DISP_E_TYPEMISMATCH;
            }
            logged.push_back(narrow(params->rgvarg[params->cArgs - 1].bstrVal));
            return S_OK;
        case kOnTick:
            if (!(flags & DISPATCH_METHOD) || positional != 1 ||
                params->rgvarg[params->cArgs - 1].vt != VT_DISPATCH) {
                return DISP_E_TYPEMISMATCH;
            }
            // The handler is kept, not called; the AddRef keeps the script function alive after
            // the engine releases its argument.
            handlers.push_back(params->rgvarg[params->cArgs - 1].pdispVal);
            handlers.back()->AddRef();
            return S_OK;
        case kFail:
            // The description and scode filled here are what the engine's error report carries;
            // main expects "The host refused" as that report's description.
            if (info) {
                info->bstrDescription = SysAllocString(u"The host refused");
                info->scode = E_ACCESSDENIED;
            }
            return DISP_E_EXCEPTION;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    // S_FALSE refuses deletion, so the member set never changes.
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR, DWORD) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID) override { return S_FALSE; }
    // Only the bits asked for in fetch are answered: counter is a gettable, puttable, non-callable
    // property, and the other three are callable with no value.
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID id, DWORD fetch, DWORD* flags) override {
        switch (id) {
        case kCounter:
            *flags = (fdexPropCanGet | fdexPropCanPut | fdexPropCannotCall) & fetch;
            return S_OK;
        case kLog:
        case kOnTick:
        case kFail:
            *flags = (fdexPropCannotGet | fdexPropCannotPut | fdexPropCanCall) & fetch;
            return S_OK;
        default:
            return DISP_E_UNKNOWNNAME;
        }
    }
    // Only counter has a name to give back, matching the enumeration below.
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID id, BSTR* name) override {
        if (id != kCounter) {
            return DISP_E_UNKNOWNNAME;
        }
        *name = SysAllocString(u"counter");
        return S_OK;
    }
    // Enumeration yields exactly one member: from DISPID_STARTENUM it gives kCounter, and from any
    // other id it reports the end with S_FALSE, so log, onTick and fail are reachable by name
    // only.
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD, DISPID id, DISPID* next) override {
        if (id == DISPID_STARTENUM) {
            *next = kCounter;
            return S_OK;
        }
        *next = DISPID_STARTENUM;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown** parent) override {
        *parent = nullptr;
        return E_NOTIMPL;
    }

private:
    ULONG m_refs = 1;
};

// One error as the site received it; each field stays empty or zero when its query to the engine
// fails.
struct Report {
    std::string description;
    ULONG line = 0;
    LONG column = 0;
    std::string text;
};

class Site final : public IActiveScriptSite {
public:
    // The site holds its own reference to the host while it lives, so the host can still be handed
    // out through GetItemInfo after main releases its pointer.
    explicit Site(HostObject* host) : m_host(host) { m_host->AddRef(); }
    ~Site() { m_host->Release(); }
    std::vector<Report> reports;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IActiveScriptSite)) {
            *object = static_cast<IActiveScriptSite*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG r = --m_refs;
        if (r == 0) {
            delete this;
        }
        return r;
    }
    HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
    // Both outputs are cleared first so every failing path returns nulls; only the item named
    // "Host" is known, its object goes out with a reference for the caller only when
    // SCRIPTINFO_IUNKNOWN is asked, and type info is never given.
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item,
                                          ITypeInfo** typeInfo) override {
        if (typeInfo) {
            *typeInfo = nullptr;
        }
        if (item) {
            *item = nullptr;
        }
        if (std::u16string(name) != u"Host") {
            return TYPE_E_ELEMENTNOTFOUND;
        }
        if (mask & SCRIPTINFO_IUNKNOWN) {
            *item = static_cast<IDispatchEx*>(m_host);
            m_host->AddRef();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    // Collects what the error object offers, frees the three BSTRs the caller owns in EXCEPINFO,
    // and appends a Report that main checks by index in order of arrival.
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override {
        Report r;
        EXCEPINFO info = {};
        if (SUCCEEDED(error->GetExceptionInfo(&info))) {
            r.description = narrow(info.bstrDescription);
            SysFreeString(info.bstrDescription);
            SysFreeString(info.bstrSource);
            SysFreeString(info.bstrHelpFile);
        }
        DWORD context = 0;
        // The source text is only asked for once a position is known; the context cookie is read
        // but not used.
        if (SUCCEEDED(error->GetSourcePosition(&context, &r.line, &r.column))) {
            BSTR text = nullptr;
            if (SUCCEEDED(error->GetSourceLineText(&text))) {
                r.text = narrow(text);
                SysFreeString(text);
            }
        }
        // Printed as well as stored, so a failing run shows the engine's own message.
        std::printf("script error: %s\n\nLine %u, Char %d : %s\n", r.description.c_str(), r.line, r.column,
                    r.text.c_str());
        reports.push_back(r);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

private:
    ULONG m_refs = 1;
    HostObject* m_host;
};

HRESULT parse(IActiveScriptParse* parser, const char16_t* code, ULONG startLine) {
    return parser->ParseScriptText(code, u"Host", nullptr, nullptr, 0, startLine,
                                   SCRIPTTEXT_HOSTMANAGESSOURCE, nullptr, nullptr);
}

// Calls a global function of the "Host" namespace by name with no arguments; an unknown name fails
// in GetIDsOfNames with DISP_E_UNKNOWNNAME and nothing is invoked, and result may be null when no
// value is wanted.
HRESULT callFunction(IActiveScript* engine, const char16_t* name, VARIANT* result) {
    IDispatch* dispatch = nullptr;
    HRESULT hr = engine->GetScriptDispatch(u"Host", &dispatch);
    if (FAILED(hr)) {
        return hr;
    }
    // GetIDsOfNames takes a writable LPOLESTR, so the const name is copied first.
    std::u16string copy = name;
    LPOLESTR names[1] = {&copy[0]};
    DISPID id = DISPID_UNKNOWN;
    hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x400, &id);
    if (SUCCEEDED(hr)) {
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        hr = dispatch->Invoke(id, IID_NULL, 0x400, DISPATCH_METHOD, &none, result, nullptr, nullptr);
    }
    // The namespace dispatch is released on both the success and the failure path once
    // GetScriptDispatch has succeeded.
    dispatch->Release();
    return hr;
}

} // namespace

int main() {
    CoInitialize(nullptr);
    // Both objects start with one reference owned by main, and the site adds one of its own to the
    // host.
    HostObject* host = new HostObject();
    Site* site = new Site(host);

    CLSID clsid;
    check(CLSIDFromProgID(u"JScript", &clsid) == S_OK, "the ProgID JScript is registered");
    IActiveScript* engine = nullptr;
    check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                           reinterpret_cast<void**>(&engine)) == S_OK &&
              engine,
          "CoCreateInstance gives IActiveScript");
    if (!engine) {
        return 1;
    }
    IActiveScriptParse* parser = nullptr;
    check(engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parser)) == S_OK,
          "IActiveScriptParse");
    // The site is set before InitNew and AddNamedItem; the object behind "Host" is later fetched
    // through the site's GetItemInfo.
    check(engine->SetScriptSite(site) == S_OK, "SetScriptSite");
    check(parser->InitNew() == S_OK, "InitNew");
    // SCRIPTITEM_ISVISIBLE lets script use the name "Host"; SCRIPTITEM_ISSOURCE marks the item as
    // a source of events.
    check(engine->AddNamedItem(u"Host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE) == S_OK,
          "AddNamedItem Host");

    // Three sections of a script file, as a host cuts them: their first text lines are 3, 12 and 20.
    check(parse(parser, u"var greeting = 'hello';\nfunction twice(x) { return 2 * x; }\n", 3) == S_OK,
          "block at line 3");
    // Traced: twice(21) gives 42, so counter becomes 42 and log receives "hello 42"; the two
    // onTick calls only register handlers, which run when fire() is called. The failing handler is
    // on the fifth line of this block, so its file line is 12 + 4 = 16.
    check(parse(parser,
                u"function main() {\n"
                u"  Host.counter = twice(21);\n"
                u"  Host.log(greeting + ' ' + Host.counter);\n"
                u"  Host.onTick(function (source, name) { Host.counter++; Host.log(name + ':' + (source === "
                u"Host)); });\n"
                u"  Host.onTick(function () { missingFunction(); });\n"
                u"  return 'main done';\n"
                u"}\n",
                12) == S_OK,
          "block at line 12");
    // Global code parsed before the start must not have run yet; the check after SetScriptState
    // shows it ran then.
    check(parse(parser, u"Host.log('started');\n", 20) == S_OK, "block at line 20");
    check(host->logged.empty(), "nothing runs before the start");
    check(engine->SetScriptState(SCRIPTSTATE_STARTED) == S_OK, "SetScriptState STARTED");
    check(host->logged.size() == 1 && host->logged[0] == "started", "blocks ran at the start");

    VARIANT result;
    VariantInit(&result);
    // main is reachable through the "Host" namespace because every block was parsed with that item
    // name.
    check(callFunction(engine, u"main", &result) == S_OK, "main called by name");
    check(result.vt == VT_BSTR && narrow(result.bstrVal) == "main done", "main's result");
    VariantClear(&result);
    check(host->counter == 42 && host->logged.size() == 2 && host->logged[1] == "hello 42",
          "main used the host object");
    check(callFunction(engine, u"nothing", nullptr) == DISP_E_UNKNOWNNAME,
          "an unknown function is not called");

    // Events: the first handler runs, the second fails and is reported once at its line.
    check(host->fire() == 1, "one handler failed");
    // The first handler raised counter from 42 to 43 and logged name + ':' + (source === Host),
    // which reads "tick:true" only when the object passed by fire() compares equal to Host.
    check(host->counter == 43 && host->logged.back() == "tick:true", "the handler ran with its arguments");
    check(site->reports.size() == 1, "the failing handler was reported once");
    if (site->reports.size() == 1) {
        check(site->reports[0].description == "'missingFunction' is undefined", "handler error description");
        check(site->reports[0].line == 16, "handler error line (file line)");
        check(site->reports[0].text == "  Host.onTick(function () { missingFunction(); });",
              "handler error source text");
        // The column is zero-based: 2 is the offset just past the two-space indent where
        // Host.onTick begins.
        check(site->reports[0].column == 2, "handler error character position");
    }

    // A syntax error in a block parsed after the start, on its second line.
    check(parse(parser, u"var ok = 1;\nvar broken = ;\n", 30) == SCRIPT_E_REPORTED,
          "a syntax error fails the parse");
    check(site->reports.size() == 2 && site->reports[1].line == 31 &&
              site->reports[1].text == "var broken = ;",
          "syntax error line and text");
    // A host failure with the host's description.
    check(parse(parser, u"\n\nHost.fail();\n", 40) == SCRIPT_E_REPORTED, "a host failure fails the call");
    // The block opens with two empty lines, so Host.fail() is on 40 + 2 = 42; the description is
    // the one InvokeEx put into EXCEPINFO.
    check(site->reports.size() == 3 && site->reports[2].description == "The host refused" &&
              site->reports[2].line == 42,
          "host failure description and line");

    // Everything is released after Close; the host's last reference goes once both the site and
    // main have released theirs.
    check(engine->Close() == S_OK, "Close");
    parser->Release();
    engine->Release();
    site->Release();
    host->Release();
    CoUninitialize();
    std::printf("%s\n", g_failures ? "FAILED" : "PASSED");
    return g_failures ? 1 : 0;
}
