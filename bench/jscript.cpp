// The cost of the automation layer between script and host. Each operation runs once through the
// JScript engine against an IDispatchEx host object and once on a plain Duktape heap with a native
// binding of the same shape (no COM, no VARIANTs); the ratio of the two is the price of the layer.
//   PropertyRead   s += W.value            (host property read)
//   MethodCall     s += W.add(i, 1)        (host method call with two arguments)
//   ExpandoRead    s += W.ex               (a value the script stored on the host object)
//   HandlerCall    host -> script handler  (Invoke(DISPID_VALUE) of a script function from C++)
// A host object's names are not known in advance (a host may add members at any time), so the engine
// binds it through a Proxy whose traps ask the host. The *_DuktapeProxy baselines bind W the same raw way
// (a Proxy with native traps, the only way plain Duktape binds names it learns late): the ratio to them is
// the price of automation itself; the ratio to the plain baselines adds the price of the Proxy.
#include <activscp.h>
#include <dispex.h>
#include <duktape/duktape.h>
#include <objbase.h>
#include <oleauto.h>

#include "harness/ScriptSite.h"
#include "harness/ScriptTestObject.h"
#include <tvp/text.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kLoop = 1000;

// The host object: value (property, 1), add (method, 2) and stored values.
class BenchHost final : public harness::ScriptTestObject {
public:
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR name, DWORD grfdex, DISPID* id) override {
        const std::u16string n(name, SysStringLen(name));
        if (n == u"value") {
            *id = 1;
        } else if (n == u"add") {
            *id = 2;
        } else if (n == u"ex" && (m_hasEx || (grfdex & fdexNameEnsure))) {
            m_hasEx = true;
            *id = 3;
        } else {
            *id = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO*, IServiceProvider*) override {
        switch (id) {
        case 1:
            result->vt = VT_I4;
            result->lVal = 3;
            return S_OK;
        case 2:
            result->vt = VT_I4;
            result->lVal = params->rgvarg[1].lVal + params->rgvarg[0].lVal;
            return S_OK;
        case 3:
            if (flags & DISPATCH_PROPERTYPUT) {
                return VariantCopy(&m_ex, &params->rgvarg[0]);
            }
            return VariantCopy(result, &m_ex);
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID id, DWORD fetch, DWORD* flags) override {
        if (id == 2) {
            *flags = (fdexPropCannotGet | fdexPropCanCall) & fetch;
        } else if (id == 1 || id == 3) {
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
    ~BenchHost() { VariantClear(&m_ex); }

private:
    bool m_hasEx{false};
    VARIANT m_ex{};
};

const char16_t* const kScript = uR"(
function read(n) { var s = 0; for (var i = 0; i < n; i++) s += W.value; return s; }
function call(n) { var s = 0; for (var i = 0; i < n; i++) s += W.add(i, 1); return s; }
function expando(n) { var s = 0; for (var i = 0; i < n; i++) s += W.ex; return s; }
var handled = 0;
function handler(source, context, name) { handled++; }
W.ex = 2;
)";

// The engine with W published and the script above started.
struct Engine {
    Engine() {
        host = new BenchHost();
        site = harness::ScriptSite::create();
        site->addItem(u"W", static_cast<IDispatchEx*>(host));
        CLSID clsid;
        CLSIDFromProgID(u"JScript", &clsid);
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                         reinterpret_cast<void**>(&engine));
        engine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&parser));
        engine->SetScriptSite(site.get());
        parser->InitNew();
        engine->AddNamedItem(u"W", SCRIPTITEM_ISVISIBLE);
        parser->ParseScriptText(kScript, nullptr, nullptr, nullptr, 0, 1, 0, nullptr, nullptr);
        engine->SetScriptState(SCRIPTSTATE_STARTED);
        engine->GetScriptDispatch(nullptr, reinterpret_cast<IDispatch**>(&global));
    }
    ~Engine() {
        global->Release();
        engine->Close();
        parser->Release();
        engine->Release();
        host->Release();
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
    // Calls a global function with one argument and answers its numeric result.
    double run(DISPID function, int n) {
        VARIANT arg;
        VariantInit(&arg);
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
        global->Invoke(id(u"handler"), IID_NULL, 0x400, DISPATCH_PROPERTYGET, &none, &value, nullptr,
                       nullptr);
        return value.pdispVal;
    }

    BenchHost* host;
    tvp::ComPtr<harness::ScriptSite> site;
    IActiveScript* engine = nullptr;
    IActiveScriptParse* parser = nullptr;
    IDispatch* global = nullptr;
};

// The baseline: a plain Duktape heap where W is an object whose `value` is a native getter, `add` a
// native function and `ex` an own property.
struct Baseline {
    Baseline() {
        ctx = duk_create_heap_default();
        duk_push_object(ctx);
        duk_push_string(ctx, "value");
        duk_push_c_function(
            ctx,
            [](duk_context* c) -> duk_ret_t {
                duk_push_int(c, 3);
                return 1;
            },
            0);
        duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_GETTER);
        duk_push_c_function(
            ctx,
            [](duk_context* c) -> duk_ret_t {
                duk_push_int(c, duk_get_int(c, 0) + duk_get_int(c, 1));
                return 1;
            },
            2);
        duk_put_prop_string(ctx, -2, "add");
        duk_put_global_string(ctx, "W");
        const std::string script = R"(
            function read(n) { var s = 0; for (var i = 0; i < n; i++) s += W.value; return s; }
            function call(n) { var s = 0; for (var i = 0; i < n; i++) s += W.add(i, 1); return s; }
            function expando(n) { var s = 0; for (var i = 0; i < n; i++) s += W.ex; return s; }
            var handled = 0;
            function handler(source, context, name) { handled++; }
            W.ex = 2;
        )";
        duk_peval_string_noresult(ctx, script.c_str());
    }
    ~Baseline() { duk_destroy_heap(ctx); }
    double run(const char* function, int n) {
        duk_get_global_string(ctx, function);
        duk_push_int(ctx, n);
        duk_pcall(ctx, 1);
        const double r = duk_get_number(ctx, -1);
        duk_pop(ctx);
        return r;
    }
    duk_context* ctx;
};

// The proxy baseline: W is a Proxy over an empty object whose native get and set traps answer `value`
// (3), `add` (a native function made once) and `ex` (a value kept in C++), as a host would.
struct ProxyBaseline {
    static duk_ret_t get(duk_context* c) {
        // [target key receiver]
        ProxyBaseline* self = current;
        const char* key = duk_get_string(c, 1);
        if (!key) {
            return 0;
        }
        if (std::strcmp(key, "value") == 0) {
            duk_push_int(c, 3);
            return 1;
        }
        if (std::strcmp(key, "add") == 0) {
            duk_push_heapptr(c, self->add);
            return 1;
        }
        if (std::strcmp(key, "ex") == 0) {
            duk_push_int(c, self->ex);
            return 1;
        }
        return 0;
    }
    static duk_ret_t set(duk_context* c) {
        // [target key value receiver]
        ProxyBaseline* self = current;
        const char* key = duk_get_string(c, 1);
        if (key && std::strcmp(key, "ex") == 0) {
            self->ex = duk_get_int(c, 2);
        }
        duk_push_true(c);
        return 1;
    }
    // The traps find their baseline here: one runs at a time.
    static inline ProxyBaseline* current = nullptr;
    ProxyBaseline() {
        current = this;
        ctx = duk_create_heap_default();
        duk_push_c_function(
            ctx,
            [](duk_context* c) -> duk_ret_t {
                duk_push_int(c, duk_get_int(c, 0) + duk_get_int(c, 1));
                return 1;
            },
            2);
        add = duk_get_heapptr(ctx, -1);
        duk_put_global_string(ctx, "\xFF" "add");
        duk_push_object(ctx);
        duk_push_object(ctx);
        duk_push_c_function(ctx, &ProxyBaseline::get, 3);
        duk_put_prop_string(ctx, -2, "get");
        duk_push_c_function(ctx, &ProxyBaseline::set, 4);
        duk_put_prop_string(ctx, -2, "set");
        duk_push_proxy(ctx, 0);
        duk_put_global_string(ctx, "W");
        duk_peval_string_noresult(ctx, R"(
            function read(n) { var s = 0; for (var i = 0; i < n; i++) s += W.value; return s; }
            function call(n) { var s = 0; for (var i = 0; i < n; i++) s += W.add(i, 1); return s; }
            function expando(n) { var s = 0; for (var i = 0; i < n; i++) s += W.ex; return s; }
            W.ex = 2;
        )");
    }
    ~ProxyBaseline() {
        duk_destroy_heap(ctx);
        current = nullptr;
    }
    double run(const char* function, int n) {
        duk_get_global_string(ctx, function);
        duk_push_int(ctx, n);
        duk_pcall(ctx, 1);
        const double r = duk_get_number(ctx, -1);
        duk_pop(ctx);
        return r;
    }
    duk_context* ctx;
    void* add{nullptr};
    int ex{0};
};

void scriptLoop(benchmark::State& state, const char16_t* function) {
    Engine engine;
    const DISPID id = engine.id(function);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.run(id, kLoop));
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void baselineLoop(benchmark::State& state, const char* function) {
    Baseline baseline;
    for (auto _ : state) {
        benchmark::DoNotOptimize(baseline.run(function, kLoop));
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void proxyLoop(benchmark::State& state, const char* function) {
    ProxyBaseline baseline;
    for (auto _ : state) {
        benchmark::DoNotOptimize(baseline.run(function, kLoop));
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

void PropertyRead_DuktapeProxy(benchmark::State& state) {
    proxyLoop(state, "read");
}
void MethodCall_DuktapeProxy(benchmark::State& state) {
    proxyLoop(state, "call");
}
void ExpandoRead_DuktapeProxy(benchmark::State& state) {
    proxyLoop(state, "expando");
}
void PropertyRead_Engine(benchmark::State& state) {
    scriptLoop(state, u"read");
}
void PropertyRead_Duktape(benchmark::State& state) {
    baselineLoop(state, "read");
}
void MethodCall_Engine(benchmark::State& state) {
    scriptLoop(state, u"call");
}
void MethodCall_Duktape(benchmark::State& state) {
    baselineLoop(state, "call");
}
void ExpandoRead_Engine(benchmark::State& state) {
    scriptLoop(state, u"expando");
}
void ExpandoRead_Duktape(benchmark::State& state) {
    baselineLoop(state, "expando");
}

// The host fires an event: Invoke(DISPID_VALUE, DISPATCH_METHOD) with (source, context, name).
void HandlerCall_Engine(benchmark::State& state) {
    Engine engine;
    IDispatch* handler = engine.handler();
    VARIANT args[3];
    VariantInit(&args[0]);
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(u"onClick");
    VariantInit(&args[1]);
    args[1].vt = VT_NULL;
    VariantInit(&args[2]);
    args[2].vt = VT_DISPATCH;
    args[2].pdispVal = static_cast<IDispatchEx*>(engine.host);
    DISPPARAMS params{args, nullptr, 3, 0};
    for (auto _ : state) {
        handler->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    SysFreeString(args[0].bstrVal);
    handler->Release();
    state.SetItemsProcessed(state.iterations());
}

// The same on the plain heap: the handler is called from C with duk_pcall.
void HandlerCall_Duktape(benchmark::State& state) {
    Baseline baseline;
    duk_context* ctx = baseline.ctx;
    for (auto _ : state) {
        duk_get_global_string(ctx, "handler");
        duk_get_global_string(ctx, "W");
        duk_push_null(ctx);
        duk_push_string(ctx, "onClick");
        duk_pcall(ctx, 3);
        duk_pop(ctx);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(PropertyRead_Engine);
BENCHMARK(PropertyRead_Duktape);
BENCHMARK(PropertyRead_DuktapeProxy);
BENCHMARK(MethodCall_Engine);
BENCHMARK(MethodCall_Duktape);
BENCHMARK(MethodCall_DuktapeProxy);
BENCHMARK(ExpandoRead_Engine);
BENCHMARK(ExpandoRead_Duktape);
BENCHMARK(ExpandoRead_DuktapeProxy);
BENCHMARK(HandlerCall_Engine);
BENCHMARK(HandlerCall_Duktape);
