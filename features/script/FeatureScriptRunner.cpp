/*
 * Drives one JScript engine over a feature model. open() builds the "DocProp" view with its
 * Console, publishes the root and a ContextScriptObj as proxies, records all three as named items
 * in Shared, then creates and starts the engine and parses the echo prelude. The Site and the
 * Console hold the same Shared block as the runner, so lines echoed and errors reported by the
 * engine land in the vectors that output() and errors() read. run() and call() answer failure
 * without a parser or engine, or after close(). close() sets m_closed first, so a closed runner
 * cannot be opened again.
 */
#include "features/script/FeatureScriptRunner.h"

#include <activscp.h>
#include <objbase.h>
#include <oleauto.h>
#include <tvp/ComPtr.h>
#include <winnt.h>

#include "automation/CxsObjectProxy.h"
#include "automation/IxsObjectProxy.h"
#include "features/Feature.h"
#include "features/script/ContextScriptObj.h"
#include "script/CuiScriptObject.h"

namespace tavui {

namespace {

// Defines echo(...) over the console's method: every argument as text, separated by blanks.
constexpr char16_t kPrelude[] = u"function echo() {\n"
                                u"    var parts = [];\n"
                                u"    for (var i = 0; i < arguments.length; ++i) parts.push(String(arguments[i]));\n"
                                u"    DocProp.echo(parts.join(' '));\n"
                                u"}\n";

// A null BSTR gives the empty string; otherwise the length comes from SysStringLen, so embedded
// nulls are kept and no terminator is searched for.
std::u16string fromBstr(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

} // namespace

// Reached by the runner, the Console and the Site through shared_ptr, so it stays alive as long as
// the engine still holds the Site.
struct FeatureScriptRunner::Shared {
    std::vector<std::u16string> output;
    std::vector<ScriptError> errors;
    // The named items by name (the engine asks for them by name).
    std::vector<std::pair<std::u16string, IxsObjectProxy*>> items;
};

// parser is obtained from script by as() in open(), and close() resets it before closing script.
struct FeatureScriptRunner::Engine {
    tvp::ComPtr<IActiveScript> script;
    tvp::ComPtr<IActiveScriptParse> parser;
};

// The view object of the run: it has one method, "echo", which the prelude's echo() calls.
class FeatureScriptRunner::Console final : public CuiScriptObject {
public:
    explicit Console(std::shared_ptr<Shared> shared)
        : CuiScriptObject(kMethods, kNone, kNone), m_shared(std::move(shared)) {}

    HRESULT getProperty(const std::u16string&, ScriptCall&) override { return S_FALSE; }
    HRESULT putProperty(const std::u16string&, ScriptCall&) override { return S_FALSE; }
    // Every call adds exactly one output line: when the argument cannot be read as a string the
    // line is empty rather than dropped, so lines and echo() calls stay one to one.
    HRESULT invokeMethod(ScriptCall& call) override {
        std::u16string line;
        if (FAILED(call.getString(line))) {
            line.clear();
        }
        m_shared->output.push_back(std::move(line));
        return S_OK;
    }

private:
    // Each name list ends with an empty string; kMethods names only echo.
    static inline const std::u16string kMethods[] = {u"echo", u""};
    static inline const std::u16string kNone[] = {u""};
    std::shared_ptr<Shared> m_shared;
};

// The engine's site: it hands out the named items and keeps the errors the engine reports.
class FeatureScriptRunner::Site final : public IActiveScriptSite {
public:
    explicit Site(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    // Only IUnknown and IActiveScriptSite are answered, both with the same pointer, and each
    // success adds a reference the caller must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        *object = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IActiveScriptSite)) {
            *object = static_cast<IActiveScriptSite*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // m_refs starts at 1 for the runner's m_site; the object deletes itself when the last
    // reference goes.
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --m_refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
    // The engine asks for each item added with AddNamedItem by name. The outputs are cleared
    // first, so a failure leaves them null. Type information is never given, so a request whose
    // mask includes SCRIPTINFO_ITYPEINFO fails as a whole. The item is found by a linear search of
    // Shared::items and handed out as its dispatch's IUnknown, with a reference added by
    // QueryInterface.
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override {
        if (item) {
            *item = nullptr;
        }
        if (typeInfo) {
            *typeInfo = nullptr;
        }
        if (mask & SCRIPTINFO_ITYPEINFO) {
            return E_FAIL;
        }
        const std::u16string_view wanted(name ? name : u"");
        for (const auto& [itemName, proxy] : m_shared->items) {
            if (itemName == wanted && item && proxy->dispatch()) {
                return proxy->dispatch()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(item));
            }
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override {
        ScriptError report;
        report.text = u"Unknown error";
        if (!error) {
            m_shared->errors.push_back(report);
            return S_OK;
        }
        EXCEPINFO exception{};
        if (SUCCEEDED(error->GetExceptionInfo(&exception))) {
            if (exception.bstrDescription && SysStringLen(exception.bstrDescription) > 0) {
                report.text = fromBstr(exception.bstrDescription);
            }
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
            SysFreeString(exception.bstrHelpFile);
        }
        DWORD cookie = 0;
        ULONG line = 0;
        LONG character = 0;
        if (SUCCEEDED(error->GetSourcePosition(&cookie, &line, &character))) {
            report.line = line;
            BSTR source = nullptr;
            if (SUCCEEDED(error->GetSourceLineText(&source))) {
                report.source = fromBstr(source);
            }
            // SysFreeString accepts null, so this also runs when GetSourceLineText failed and left
            // source null.
            SysFreeString(source);
        }
        m_shared->errors.push_back(std::move(report));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

private:
    ~Site() = default;
    ULONG m_refs = 1;
    std::shared_ptr<Shared> m_shared;
};

FeatureScriptRunner::FeatureScriptRunner() : m_shared(std::make_shared<Shared>()), m_engine(std::make_unique<Engine>()) {}

// close() returns at once when it has already run, so an explicit close() before destruction is
// not repeated.
FeatureScriptRunner::~FeatureScriptRunner() {
    close();
}

const std::vector<std::u16string>& FeatureScriptRunner::output() const {
    return m_shared->output;
}

const std::vector<FeatureScriptRunner::ScriptError>& FeatureScriptRunner::errors() const {
    return m_shared->errors;
}

bool FeatureScriptRunner::open(iContext* context, Feature* root, const std::u16string& rootName) {
    auto failed = [&](const char16_t* why) {
        m_shared->errors.push_back({0, why, u""});
        return false;
    };
    // m_site is set only once an earlier open() got as far as the engine; m_closed means close()
    // already ran.
    if (m_site || m_closed) {
        return failed(u"The script runner is already in use");
    }
    if (!root || !context) {
        return failed(u"No feature model to run scripts over");
    }
    m_console = new Console(m_shared);
    m_view = createView(u"DocProp", m_console);
    if (!m_view) {
        return failed(u"The view object cannot be made");
    }
    // This extra reference on the view's dispatch is matched by the Release in close().
    m_view->dispatch()->AddRef();
    iModScriptObject* rootObject = root->scriptObject();
    // A root without a script object leaves m_rootProxy null, which fails the publish check below.
    m_rootProxy = rootObject ? rootObject->publish(m_view, rootName.c_str(), false) : nullptr;
    m_contextObject = new ContextScriptObj(context);
    IxsObjectProxy* contextProxy = m_view->addObject(u"FeatureContext", m_contextObject);
    if (!m_rootProxy || !contextProxy) {
        return failed(u"The feature objects cannot be published");
    }
    // The root's item name is the published proxy's own name(), which is what the Site matches
    // when the engine asks.
    m_shared->items = {{u"DocProp", m_view}, {u"FeatureContext", contextProxy}, {m_rootProxy->name(), m_rootProxy}};

    CLSID engineClass;
    // On failure script is reset, so close() does not try to close an engine that was never made.
    if (FAILED(CLSIDFromProgID(u"JScript", &engineClass)) ||
        FAILED(CoCreateInstance(engineClass, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                m_engine->script.putVoid()))) {
        m_engine->script.reset();
        return failed(u"The JScript engine cannot be created");
    }
    // Paired with engineClosed() in close(), which runs only when script is set, as it is from
    // here on.
    CxsObjectProxy::engineOpened();
    m_site = new Site(m_shared);
    if (FAILED(m_engine->script.as(m_engine->parser)) || FAILED(m_engine->script->SetScriptSite(m_site)) ||
        FAILED(m_engine->parser->InitNew())) {
        return failed(u"The JScript engine cannot be started");
    }
    // Each name is added as visible and as an event source, so scripts refer to DocProp,
    // FeatureContext and the root by name.
    for (const auto& item : m_shared->items) {
        if (FAILED(m_engine->script->AddNamedItem(item.first.c_str(), SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE))) {
            return failed(u"A named item cannot be added");
        }
    }
    if (FAILED(m_engine->script->SetScriptState(SCRIPTSTATE_STARTED))) {
        return failed(u"The JScript engine cannot be started");
    }
    return run(kPrelude, 1);
}

// Errors inside the code reach errors() through the Site's OnScriptError; the EXCEPINFO filled
// here is only freed. startLine is passed to the engine as the text's starting line number.
bool FeatureScriptRunner::run(const std::u16string& code, uint32_t startLine) {
    if (!m_engine->parser || m_closed) {
        return false;
    }
    EXCEPINFO exception{};
    HRESULT hr = m_engine->parser->ParseScriptText(code.c_str(), u"DocProp", nullptr, nullptr, 0, startLine,
                                                   SCRIPTTEXT_HOSTMANAGESSOURCE, nullptr, &exception);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return SUCCEEDED(hr);
}

// The function is looked up on the dispatch of the "DocProp" item, the name under which run()
// parses all text, so global functions from any run() are found. A success code with a null
// dispatch becomes E_FAIL.
HRESULT FeatureScriptRunner::call(const std::u16string& function, VARIANT* result) {
    if (!m_engine->script || m_closed) {
        return E_UNEXPECTED;
    }
    tvp::ComPtr<IDispatch> global;
    HRESULT hr = m_engine->script->GetScriptDispatch(u"DocProp", global.put());
    if (FAILED(hr) || !global) {
        return FAILED(hr) ? hr : E_FAIL;
    }
    LPOLESTR names[1] = {const_cast<LPOLESTR>(function.c_str())};
    DISPID id = DISPID_UNKNOWN;
    hr = global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
        return hr;
    }
    // No arguments are passed; a null result is handed to Invoke as it is.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return global->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, result, nullptr, nullptr);
}

// Releases in a fixed order: the site, then the named items, the context object's reference, the
// view's extra reference and finally the Console. Answers how many levels were left open; a second
// call answers 0.
int32_t FeatureScriptRunner::close() {
    if (m_closed) {
        return 0;
    }
    m_closed = true;
    int32_t left = 0;
    // Levels left open are evaluated while the scripts can still hear of them, then closed.
    if (m_contextObject) {
        left = m_contextObject->closeLeftLevels();
    }
    // As the engine ends a view: the view retires (and every proxy below it), then the script engine
    // closes and lets go of what scripts kept.
    if (m_view) {
        m_view->retire();
    }
    if (m_engine->script) {
        // The parser is dropped first, so only script is still held when Close() runs.
        m_engine->parser.reset();
        m_engine->script->SetScriptState(SCRIPTSTATE_CLOSED);
        m_engine->script->Close();
        m_engine->script.reset();
        CxsObjectProxy::engineClosed();
    }
    if (m_site) {
        m_site->Release();
        m_site = nullptr;
    }
    m_shared->items.clear();
    if (m_contextObject) {
        // Balances the reference the object was created with (m_refs starts at 1).
        m_contextObject->release();
        m_contextObject = nullptr;
    }
    if (m_view) {
        m_view->dispatch()->Release();
        m_view = nullptr;
    }
    m_rootProxy = nullptr;
    // The Console is deleted directly, after the view it was handed to has retired and been
    // released.
    delete m_console;
    m_console = nullptr;
    return left;
}

} // namespace tavui
