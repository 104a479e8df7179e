// Automation costs: ITypeInfo::GetIDsOfNames and ITypeInfo::Invoke of a property get and of a method
// with two arguments, each beside a direct C++ virtual call of the same method; VariantChangeType of
// common pairs beside the plain C++ conversion of the same value.
#include <ZorOV.h>

#include <oleauto.h>

#include <libloaderapi.h>

#include <tvp/ComPtr.h>
#include <tvp/module.h>
#include <tvp/text.h>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>

namespace {

using tvp::ComPtr;

// An IHostObject whose typed members do the least work, so that the figures show the dispatch path.
class HostObject : public IHostObject {
public:
    // IUnknown, IDispatch and IHostObject are all answered with the one IHostObject pointer;
    // anything else fails with E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, IID_IHostObject)) {
            *out = static_cast<IHostObject*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Reference counts are fixed numbers and nothing is ever deleted: the object lives inside the
    // static fixture for the whole run.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The IDispatch and IDispatchEx members are never reached here. The benchmarks dispatch
    // through the library's ITypeInfo, which calls the typed members through the vtable.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDispID(BSTR, DWORD, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                       IServiceProvider*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID, DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD, DISPID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown**) override { return E_NOTIMPL; }

    // Each getter allocates a fresh BSTR of exact length, which the caller must free, as the timed
    // loops do.
    HRESULT STDMETHODCALLTYPE get_name(BSTR* out) override {
        *out = SysAllocStringLen(u"widget", 6);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddEventHandler(BSTR name, IDispatch* handler, IDispatch*) override {
        // Adding the name's length gives the call an effect that depends on its arguments, so it
        // does a little real work.
        m_calls += SysStringLen(name) + (handler ? 1 : 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RemoveEventHandler(BSTR, IDispatch*, IDispatch*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_type(BSTR* out) override {
        *out = SysAllocStringLen(u"Control", 7);
        return S_OK;
    }

private:
    size_t m_calls{0};
};

// The fixture is built on first use by whichever benchmark runs first, outside any timed loop, so
// loading the type library never counts in the figures.
struct Fixture {
    Fixture() {
        // The library embedded in libtavui.so, as the engine loads it.
        char16_t path[MAX_PATH] = {};
        GetModuleFileNameW(tvp::engineModule(), path, MAX_PATH);
        ComPtr<ITypeLib> library;
        // Without the interface's type information no benchmark can run, so a failure ends the
        // process instead of timing calls on a null pointer.
        if (FAILED(LoadTypeLib(path, library.put())) ||
            FAILED(library->GetTypeInfoOfGuid(IID_IHostObject, info.put()))) {
            std::abort();
        }
        // One BSTR of the handler name is shared by every iteration and freed only when the
        // fixture is destroyed at exit.
        handlerName = SysAllocString(u"onChange");
    }
    ~Fixture() { SysFreeString(handlerName); }
    ComPtr<ITypeInfo> info;
    HostObject object;
    BSTR handlerName;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_GetIDsOfNames_TypeInfo(benchmark::State& state) {
    Fixture& f = fixture();
    LPOLESTR name = const_cast<LPOLESTR>(u"RemoveEventHandler");
    MEMBERID id = 0;
    for (auto _ : state) {
        // ITypeInfo::GetIDsOfNames resolves the name against the interface's members;
        // DoNotOptimize keeps the looked-up identifier live.
        f.info->GetIDsOfNames(&name, 1, &id);
        benchmark::DoNotOptimize(id);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetIDsOfNames_TypeInfo);

void BM_PropertyGet_Invoke(benchmark::State& state) {
    Fixture& f = fixture();
    IHostObject* target = &f.object;
    // A property get takes no arguments.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    for (auto _ : state) {
        // Invoke calls the getter through the vtable and stores its BSTR in `result`. Clearing it
        // each time frees that string, just as the direct baseline frees its own.
        f.info->Invoke(target, 4, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
        VariantClear(&result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PropertyGet_Invoke);

// Baseline: the same property read as a direct virtual call.
void BM_PropertyGet_Direct(benchmark::State& state) {
    Fixture& f = fixture();
    IHostObject* target = &f.object;
    // Hiding the pointer from the optimiser keeps the call a true virtual call, matching what
    // Invoke does.
    benchmark::DoNotOptimize(target);
    for (auto _ : state) {
        BSTR value = nullptr;
        target->get_type(&value);
        SysFreeString(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PropertyGet_Direct);

void BM_MethodTwoArguments_Invoke(benchmark::State& state) {
    Fixture& f = fixture();
    IHostObject* target = &f.object;
    VARIANT args[2];
    VariantInit(&args[0]);
    args[0].vt = VT_DISPATCH; // the second argument: the handler
    args[0].pdispVal = target;
    VariantInit(&args[1]);
    args[1].vt = VT_BSTR; // the first argument: the event name
    args[1].bstrVal = f.handlerName;
    DISPPARAMS params{args, nullptr, 2, 0};
    for (auto _ : state) {
        // No result is requested, and the arguments are borrowed: the BSTR belongs to the fixture
        // and the dispatch is the object itself. Nothing is cleared between iterations.
        f.info->Invoke(target, 2, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MethodTwoArguments_Invoke);

void BM_MethodTwoArguments_Direct(benchmark::State& state) {
    Fixture& f = fixture();
    IHostObject* target = &f.object;
    benchmark::DoNotOptimize(target);
    for (auto _ : state) {
        // The direct call takes the same arguments as the Invoke benchmark, but in declaration
        // order rather than rgvarg's reversed order.
        target->AddEventHandler(f.handlerName, target, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MethodTwoArguments_Direct);

void BM_ChangeType_I4ToBstr(benchmark::State& state) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_I4;
    source.lVal = 123456;
    VARIANT result;
    VariantInit(&result);
    for (auto _ : state) {
        // Each conversion allocates a new BSTR, which the clear then frees.
        VariantChangeType(&result, &source, 0, VT_BSTR);
        VariantClear(&result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangeType_I4ToBstr);

// Baseline: the same number formatted and stored as a BSTR directly.
void BM_ChangeType_I4ToBstr_Direct(benchmark::State& state) {
    LONG value = 123456;
    benchmark::DoNotOptimize(value);
    for (auto _ : state) {
        // Sixteen bytes hold any 32-bit value: the longest, -2147483648, has 11 characters, and
        // to_chars writes no terminator.
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        OLECHAR wide[16];
        size_t n = size_t(end - digits);
        // The digits are ASCII, so widening each byte gives the same text in UTF-16.
        for (size_t i = 0; i < n; ++i) {
            wide[i] = char16_t(digits[i]);
        }
        BSTR s = SysAllocStringLen(wide, UINT(n));
        SysFreeString(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangeType_I4ToBstr_Direct);

// VariantChangeType of `source` to VT_I4 on every iteration; the source is cleared once at the end.
void changeToI4(benchmark::State& state, VARIANT source) {
    // An I4 result owns nothing, so it is overwritten without being cleared between iterations.
    VARIANT result;
    VariantInit(&result);
    for (auto _ : state) {
        VariantChangeType(&result, &source, 0, VT_I4);
        benchmark::DoNotOptimize(result.lVal);
    }
    // `source` is a by-value copy that shares the caller's BSTR, so this single clear frees it;
    // the caller's own copy is never cleared.
    VariantClear(&source);
    state.SetItemsProcessed(state.iterations());
}

void BM_ChangeType_BstrToI4(benchmark::State& state) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    // The string is handed to changeToI4, which frees it at the end.
    source.bstrVal = SysAllocString(u"123456");
    changeToI4(state, source);
}
BENCHMARK(BM_ChangeType_BstrToI4);

void BM_ChangeType_BstrToI4_Direct(benchmark::State& state) {
    BSTR text = SysAllocString(u"123456");
    for (auto _ : state) {
        // The direct path parses the same digits from the BSTR's characters, with base 10 passed
        // explicitly.
        benchmark::DoNotOptimize(tvp::u16tol(text, nullptr, 10));
    }
    SysFreeString(text);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChangeType_BstrToI4_Direct);

void BM_ChangeType_R8ToI4(benchmark::State& state) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_R8;
    // The source is a fractional value, so the conversion has rounding to do.
    source.dblVal = 2.5;
    changeToI4(state, source);
}
BENCHMARK(BM_ChangeType_R8ToI4);

void BM_ChangeType_BoolToI4(benchmark::State& state) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BOOL;
    // Neither this source nor the R8 one owns memory, so clearing it in changeToI4 releases
    // nothing.
    source.boolVal = VARIANT_TRUE;
    changeToI4(state, source);
}
BENCHMARK(BM_ChangeType_BoolToI4);

} // namespace
