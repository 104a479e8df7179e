// The cost of the automation bridge's proxies over the bare engine binding. Each pair runs in one
// engine, in the same run: the engine object's proxy (W, a widget proxy over a scriptable test
// element) beside a bare IDispatchEx host object of the same shape (B), so the ratio of a pair is what
// the proxy adds.
//   PropertyRead   s += W.value            vs  s += B.value
//   MethodCall     s += W.add(i, 1)        vs  s += B.add(i, 1)
//   Fire           the element fires onChange with a context to one script handler
//                  vs  C++ calls the same script function through Invoke(DISPID_VALUE); and the
//                  firing without a context, which shows what the context's proxy costs; and
//                  C++ passing a new bare object as the context of each call (Fire_BareNewContext),
//                  which is what a new object per call costs the bare binding, whose objects do not
//                  retire and so wait for a full collection
#include <activscp.h>
#include <ZorOV.h>
#include <dispex.h>
#include <objbase.h>
#include <oleauto.h>

#include "automation/IxsObjectProxy.h"
#include "entry/TypeLibraryFile.h"
#include "harness/CountedDispatch.h"
#include "harness/ScriptSite.h"
#include "harness/ScriptTestObject.h"
#include "harness/ScriptTestObjects.h"
#include <tvp/text.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kLoop = 1000;

// The bare host: value (property, 1) and add (method, 2).
class BareHost final : public harness::ScriptTestObject {
public:
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR name, DWORD, DISPID* id) override {
        const std::u16string n(name, SysStringLen(name));
        if (n == u"value") {
            *id = 1;
        } else if (n == u"add") {
            *id = 2;
        } else {
            *id = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                       IServiceProvider*) override {
        switch (id) {
        case 1:
            result->vt = VT_I4;
            result->lVal = 3;
            return S_OK;
        case 2:
            result->vt = VT_I4;
            result->lVal = params->rgvarg[1].lVal + params->rgvarg[0].lVal;
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID id, DWORD fetch, DWORD* flags) override {
        if (id == 2) {
            *flags = (fdexPropCannotGet | fdexPropCanCall) & fetch;
        } else if (id == 1) {
            *flags = (fdexPropCanGet | fdexPropCanPut | fdexPropCannotCall) & fetch;
        } else {
            return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID, BSTR*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD, DISPID, DISPID* next) override {
        *next = DISPID_STARTENUM;
        return S_FALSE;
    }
};

const char16_t* const kScript = uR"(
function readProxy(n) { var s = 0; for (var i = 0; i < n; i++) s += W.value; return s; }
function readBare(n) { var s = 0; for (var i = 0; i < n; i++) s += B.value; return s; }
function callProxy(n) { var s = 0; for (var i = 0; i < n; i++) s += W.add(i, 1); return s; }
function callBare(n) { var s = 0; for (var i = 0; i < n; i++) s += B.add(i, 1); return s; }
var handled = 0;
function handler(source, context, name) { handled++; }
W.AddEventHandler('onChange', handler);
)";

struct Engine {
    Engine() {
        tavui::acquireTypeLibrary();
        element = std::make_unique<harness::ScriptTestElement>(u"W");
        widget = tavui::createView(u"W", element.get());
        widget->dispatch()->AddRef();
        element->value = 3;
        bare = new BareHost();
        site = harness::ScriptSite::create();
        site->addItem(u"W", widget->dispatch());
        site->addItem(u"B", static_cast<IDispatchEx*>(bare));
        CLSID clsid;
        CLSIDFromProgID(u"JScript", &clsid);
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, reinterpret_cast<void**>(&engine));
        engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parser));
        engine->SetScriptSite(site.get());
        parser->InitNew();
        engine->AddNamedItem(u"W", SCRIPTITEM_ISVISIBLE);
        engine->AddNamedItem(u"B", SCRIPTITEM_ISVISIBLE);
        parser->ParseScriptText(kScript, nullptr, nullptr, nullptr, 0, 1, 0, nullptr, nullptr);
        engine->SetScriptState(SCRIPTSTATE_STARTED);
        engine->GetScriptDispatch(nullptr, &global);
    }
    ~Engine() {
        widget->retire();
        global->Release();
        engine->Close();
        parser->Release();
        engine->Release();
        widget->dispatch()->Release();
        bare->Release();
        element.reset();
        tavui::releaseTypeLibrary();
        for (const auto& error : site->errors) {
            std::fprintf(stderr, "script error in benchmark: %s\n", tvp::toUtf8(error.description).c_str());
        }
    }
    DISPID id(const char16_t* name) {
        LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
        DISPID result = DISPID_UNKNOWN;
        global->GetIDsOfNames(IID_NULL, names, 1, 0x400, &result);
        return result;
    }
    double run(DISPID function, int n) {
        VARIANT arg;
        arg.vt = VT_I4;
        arg.lVal = n;
        DISPPARAMS params{&arg, nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        global->Invoke(function, IID_NULL, 0x400, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        VariantChangeType(&result, &result, 0, VT_R8);
        return result.dblVal;
    }
    IDispatch* handler() {
        VARIANT value;
        VariantInit(&value);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        global->Invoke(id(u"handler"), IID_NULL, 0x400, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
        return value.pdispVal;
    }

    std::unique_ptr<harness::ScriptTestElement> element;
    IxsObjectProxy* widget = nullptr;
    BareHost* bare = nullptr;
    tvp::ComPtr<harness::ScriptSite> site;
    IActiveScript* engine = nullptr;
    IActiveScriptParse* parser = nullptr;
    IDispatch* global = nullptr;
};

void loop(benchmark::State& state, const char16_t* function) {
    Engine engine;
    const DISPID id = engine.id(function);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.run(id, kLoop));
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void PropertyRead_Proxy(benchmark::State& state) { loop(state, u"readProxy"); }
void PropertyRead_Bare(benchmark::State& state) { loop(state, u"readBare"); }
void MethodCall_Proxy(benchmark::State& state) { loop(state, u"callProxy"); }
void MethodCall_Bare(benchmark::State& state) { loop(state, u"callBare"); }

// The engine object fires to its one script handler with a "data"/"result" context.
void Fire_Proxy(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        for (int i = 0; i < kLoop; ++i) {
            benchmark::DoNotOptimize(engine.element->fire(u"onChange", i));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

// The same firing without a context: what the event entry costs apart from the context's proxy.
void Fire_ProxyWithoutContext(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        for (int i = 0; i < kLoop; ++i) {
            benchmark::DoNotOptimize(engine.element->fireWith(u"onChange", nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

// The same firing with a context to a handler written in C++: the bridge's own share of a firing
// (context, its proxy, the handler record, retirement), without the script engine's wrapping of the
// context's proxy.
void Fire_ProxyToNativeHandler(benchmark::State& state) {
    Engine engine;
    harness::CountedDispatch handler;
    tvp::ComPtr<IHostObject> host;
    engine.widget->dispatch()->QueryInterface(IID_IHostObject, host.putVoid());
    BSTR name = SysAllocString(u"onClick");
    host->AddEventHandler(name, &handler, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < kLoop; ++i) {
            benchmark::DoNotOptimize(engine.element->fire(u"onClick", i));
        }
    }
    host->RemoveEventHandler(name, &handler, nullptr);
    SysFreeString(name);
    state.SetItemsProcessed(state.iterations() * kLoop);
}

// C++ calls the same handler with three arguments, as the firing does, without a proxy or a context.
void Fire_Bare(benchmark::State& state) {
    Engine engine;
    IDispatch* handler = engine.handler();
    VARIANT args[3];
    args[2].vt = VT_DISPATCH;
    args[2].pdispVal = static_cast<IDispatchEx*>(engine.bare);
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = nullptr;
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(u"onChange");
    DISPPARAMS params{args, nullptr, 3, 0};
    for (auto _ : state) {
        for (int i = 0; i < kLoop; ++i) {
            handler->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        }
    }
    SysFreeString(args[0].bstrVal);
    handler->Release();
    state.SetItemsProcessed(state.iterations() * kLoop);
}

// The same call with a new bare object as the context of each call.
void Fire_BareNewContext(benchmark::State& state) {
    Engine engine;
    IDispatch* handler = engine.handler();
    VARIANT args[3];
    args[2].vt = VT_DISPATCH;
    args[2].pdispVal = static_cast<IDispatchEx*>(engine.bare);
    args[1].vt = VT_DISPATCH;
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(u"onChange");
    DISPPARAMS params{args, nullptr, 3, 0};
    for (auto _ : state) {
        for (int i = 0; i < kLoop; ++i) {
            auto* context = new BareHost();
            args[1].pdispVal = static_cast<IDispatchEx*>(context);
            handler->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            context->Release();
        }
    }
    SysFreeString(args[0].bstrVal);
    handler->Release();
    state.SetItemsProcessed(state.iterations() * kLoop);
}

BENCHMARK(PropertyRead_Bare);
BENCHMARK(PropertyRead_Proxy);
BENCHMARK(MethodCall_Bare);
BENCHMARK(MethodCall_Proxy);
BENCHMARK(Fire_Bare);
BENCHMARK(Fire_BareNewContext);
BENCHMARK(Fire_Proxy);
BENCHMARK(Fire_ProxyWithoutContext);
BENCHMARK(Fire_ProxyToNativeHandler);

} // namespace
