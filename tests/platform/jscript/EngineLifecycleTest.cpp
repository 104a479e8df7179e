// The engine's life cycle as a host drives it.
#include "HostModel.h"

#include <objbase.h>
#include <tvp/Retirement.h>

#include "harness/CountedDispatch.h"

#include <algorithm>
#include <vector>

using namespace jstest;

// The engine is found through its ProgID and then taken through uninitialized, started and closed,
// with out-of-order calls refused.
TEST(JScriptEngine, RegisteredUnderItsProgIdAndFollowsTheStates) {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"JScript", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_JScript);
    ComPtr<IActiveScript> engine;
    // putVoid gives CoCreateInstance the void** out-parameter it writes the new interface to.
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, engine.putVoid()),
              S_OK);
    ComPtr<IActiveScriptParse> parser;
    ASSERT_EQ(engine.as(parser), S_OK);
    SCRIPTSTATE state;
    EXPECT_EQ(engine->GetScriptState(&state), S_OK);
    EXPECT_EQ(state, SCRIPTSTATE_UNINITIALIZED);
    // Nothing runs before InitNew.
    EXPECT_EQ(parser->ParseScriptText(u"1", nullptr, nullptr, nullptr, 0, 1, 0, nullptr, nullptr),
              E_UNEXPECTED);
    // Starting before InitNew is refused just as parsing is.
    EXPECT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), E_UNEXPECTED);

    ComPtr<ScriptSite> site = ScriptSite::create();
    EXPECT_EQ(parser->InitNew(), S_OK);
    // InitNew is accepted once; a second call is refused.
    EXPECT_EQ(parser->InitNew(), E_UNEXPECTED);
    EXPECT_EQ(engine->SetScriptSite(site.get()), S_OK);
    // The site can be set only once.
    EXPECT_EQ(engine->SetScriptSite(site.get()), E_UNEXPECTED);
    ComPtr<IActiveScriptSiteWindow> window;
    // GetScriptSite asks the site for another interface; the window interface must come back
    // non-null.
    EXPECT_EQ(engine->GetScriptSite(IID_IActiveScriptSiteWindow, window.putVoid()), S_OK);
    EXPECT_TRUE(window);
    EXPECT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
    EXPECT_EQ(engine->GetScriptState(&state), S_OK);
    EXPECT_EQ(state, SCRIPTSTATE_STARTED);
    EXPECT_EQ(engine->Close(), S_OK);
    // Close is accepted once; after it the engine stays closed and refuses parsing.
    EXPECT_EQ(engine->Close(), E_UNEXPECTED);
    EXPECT_EQ(engine->GetScriptState(&state), S_OK);
    EXPECT_EQ(state, SCRIPTSTATE_CLOSED);
    EXPECT_EQ(parser->ParseScriptText(u"1", nullptr, nullptr, nullptr, 0, 1, 0, nullptr, nullptr),
              E_UNEXPECTED);
    // The site's record of state changes must hold just these two, in this order.
    const std::vector<SCRIPTSTATE> expected = {SCRIPTSTATE_STARTED, SCRIPTSTATE_CLOSED};
    EXPECT_EQ(site->states, expected);
}

TEST(JScriptEngine, NamedItemsComeFromTheSite) {
    ScriptFixture f;
    // Building the host model adds its named items, which is why the site has been asked for
    // DocProp.
    HostModel m(f);
    // Items are fetched from the site by name when they are added.
    EXPECT_NE(std::find(f.site->itemRequests.begin(), f.site->itemRequests.end(), u"DocProp"),
              f.site->itemRequests.end());
    // A name the site does not know has no object behind it.
    EXPECT_EQ(f.engine->AddNamedItem(u"Nobody", SCRIPTITEM_ISVISIBLE), E_INVALIDARG);
    // An empty name is refused like an unknown one.
    EXPECT_EQ(f.engine->AddNamedItem(u"", SCRIPTITEM_ISVISIBLE), E_INVALIDARG);
    // An item that is not visible is known (code can be parsed for it) but is no global.
    EXPECT_EQ(f.engine->AddNamedItem(u"Hidden", SCRIPTITEM_CODEONLY), S_OK);
    // Code can be parsed in the context of a code-only item, yet the item's name is not a global,
    // so h ends up 'undefined'.
    EXPECT_EQ(f.parser->ParseScriptText(u"var h = typeof Hidden;", u"Hidden", nullptr, nullptr, 0, 1, 0,
                                        nullptr, nullptr),
              S_OK);
    // Parsing for an item that was never added is refused.
    EXPECT_EQ(f.parser->ParseScriptText(u"1", u"Unknown", nullptr, nullptr, 0, 1, 0, nullptr, nullptr),
              E_INVALIDARG);
    f.runChecks(uR"(
        expect(h).toBe('undefined');
        expect(typeof DocProp).toBe('object');
        expect(DocProp.controls.count).toBe(2);
    )");
}

TEST(JScriptEngine, BlocksShareOneScopeAndRunInOrderAtStart) {
    ScriptFixture f;
    HostModel m(f);
    EXPECT_EQ(f.parse(u"var order = ['a'];\nfunction fromA() { return 'A'; }\n", 1), S_OK);
    EXPECT_EQ(f.parse(u"order.push('b', fromA());\nvar topThis = this;\nW.label = order.join('');\n", 10),
              S_OK);
    // Nothing has run yet.
    EXPECT_EQ(narrow(bstrText(m.w1->value(u"label").bstrVal)), "w1");
    // Starting runs both blocks in the order they were parsed: order becomes a, b, then fromA's A,
    // giving "abA".
    EXPECT_EQ(f.start(), S_OK);
    // After the start, code runs at once.
    f.runChecks(uR"(
        expect(order.join('')).toBe('abA');
        expect(W.label).toBe('abA');
        // The top-level this of every block is the global object.
        expect(topThis === (function () { return this; })()).toBe(true);
        expect(typeof fromA).toBe('function');
    )");
}

TEST(JScriptEngine, ScriptDispatchCallsFunctionsByExactName) {
    ScriptFixture f;
    HostModel m(f);
    EXPECT_EQ(f.parse(u"var calls = 0;\nfunction main() { calls++; return 'done ' + calls; }\n"), S_OK);
    EXPECT_EQ(f.start(), S_OK);
    VARIANT result;
    VariantInit(&result);
    // The first call raises calls to 1, so the answer is "done 1".
    EXPECT_EQ(f.call(u"main", &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(narrow(bstrText(result.bstrVal)), "done 1");
    VariantClear(&result);
    // Exact names only, and a missing name invokes nothing.
    EXPECT_EQ(f.call(u"Main"), DISP_E_UNKNOWNNAME);
    // Neither failed call ran main, which is why calls still reads 1 below.
    EXPECT_EQ(f.call(u"nothing"), DISP_E_UNKNOWNNAME);

    ComPtr<IDispatch> a, b;
    EXPECT_EQ(f.engine->GetScriptDispatch(nullptr, a.put()), S_OK);
    EXPECT_EQ(f.engine->GetScriptDispatch(u"DocProp", b.put()), S_OK);
    // Asking for no item and asking for DocProp give the same global dispatch object.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(f.engine->GetScriptDispatch(u"Nobody", b.put()), E_INVALIDARG);
    ComPtr<IDispatchEx> ex;
    ASSERT_EQ(a.as(ex), S_OK);
    BSTR name = SysAllocString(u"calls");
    DISPID id = 0;
    // A script variable is found by its exact case.
    EXPECT_EQ(ex->GetDispID(name, fdexNameCaseSensitive, &id), S_OK);
    SysFreeString(name);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Reading calls as a property answers 1: main ran once.
    EXPECT_EQ(ex->InvokeEx(id, 0x400, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 1);
    DWORD flags = 0;
    EXPECT_EQ(ex->GetMemberProperties(id, grfdexPropAll, &flags), S_OK);
    // A plain variable is reported as something that cannot be called.
    EXPECT_TRUE(flags & fdexPropCannotCall);
}

// Without a host model or a start, an expression parsed with SCRIPTTEXT_ISEXPRESSION hands back
// its value, 6 * 7 = 42 as VT_I4.
TEST(JScriptEngine, ExpressionsAnswerTheirValue) {
    ScriptFixture f;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(f.parser->ParseScriptText(u"6 * 7", nullptr, nullptr, nullptr, 0, 1, SCRIPTTEXT_ISEXPRESSION,
                                        &result, nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 42);
}

TEST(JScriptEngine, ScriptObjectsHeldByTheHostSurviveAndCloseDetachesThem) {
    ScriptFixture f;
    HostModel m(f);
    // The collection runs while W is the only holder of the function, and the function must
    // survive it.
    f.runChecks(uR"(
        W.keep = function (x) { return x + 1; };
        Duktape.gc();
        expect(W.keep(1)).toBe(2);
    )");
    const VARIANT& kept = m.w1->value(u"keep");
    ASSERT_EQ(kept.vt, VT_DISPATCH);
    // The host holds the function through its own pointer across the close.
    ComPtr<IDispatch> function(kept.pdispVal);
    f.close();
    // After the engine is closed, a script object the host still holds answers E_UNEXPECTED.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // A call through the held pointer after the close answers E_UNEXPECTED.
    EXPECT_EQ(
        function->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
        E_UNEXPECTED);
}

TEST(JScriptEngine, CloseFromInsideAScriptCallWaitsForTheCallToEnd) {
    ScriptFixture f;
    HostModel m(f);
    IActiveScript* engine = f.engine.get();
    // The lambda keeps a raw engine pointer; the fixture keeps the engine alive for as long as the
    // method can be called.
    m.w1->addMethod(u"closeEngine",
                    [engine](const MethodArgs&, VARIANT*, EXCEPINFO*) { return engine->Close(); });
    EXPECT_EQ(f.parse(u"W.closeEngine();\nW.label = 'after close';\n"), S_OK);
    // The close inside the call stops the block: the start answers SCRIPT_E_REPORTED, the label
    // never changes from "w1" and the site is told of no error.
    EXPECT_EQ(f.start(), SCRIPT_E_REPORTED);
    SCRIPTSTATE state;
    EXPECT_EQ(f.engine->GetScriptState(&state), S_OK);
    EXPECT_EQ(state, SCRIPTSTATE_CLOSED);
    EXPECT_EQ(narrow(bstrText(m.w1->value(u"label").bstrVal)), "w1");
    EXPECT_TRUE(f.site->errors.empty());
}

TEST(JScriptEngine, ReleasingTheEngineFromInsideAHandlerWaitsForTheHandler) {
    ScriptFixture f;
    HostModel m(f);
    ScriptFixture* fixture = &f;
    m.w1->addMethod(u"drop", [fixture](const MethodArgs&, VARIANT*, EXCEPINFO*) {
        // The host lets go of the engine without closing it, while a handler runs.
        fixture->parser = nullptr;
        // Dropping both host pointers mid-handler must not end the engine before the handler
        // finishes, as the 'finished' label then shows.
        fixture->engine = nullptr;
        return S_OK;
    });
    EXPECT_EQ(f.parse(u"W.AddEventHandler('onClick', function () { W.drop(); W.label = 'finished'; });"),
              S_OK);
    EXPECT_EQ(f.start(), S_OK);
    // Firing the event must give back an empty result.
    EXPECT_TRUE(m.w1->fire(u"onClick").empty());
    EXPECT_EQ(narrow(bstrText(m.w1->value(u"label").bstrVal)), "finished");
    EXPECT_TRUE(f.site->errors.empty());
}

TEST(JScriptEngine, PropertiesAndThreadState) {
    ScriptFixture f;
    HostModel m(f);
    ComPtr<IActiveScriptProperty> property;
    ASSERT_EQ(f.engine.as(property), S_OK);
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(property->GetProperty(SCRIPTPROP_NAME, nullptr, &value), S_OK);
    EXPECT_EQ(narrow(bstrText(value.bstrVal)), "JScript");
    VariantClear(&value);
    value.vt = VT_I4;
    value.lVal = 1000;
    // The memory limit refuses a VT_I4 value and a null BSTR; it then reads back unchanged as 64
    // MiB, 67,108,864 bytes.
    EXPECT_EQ(property->SetProperty(TVP_SCRIPTPROP_MEMORYLIMIT, nullptr, &value), E_INVALIDARG);
    value.vt = VT_BSTR;
    value.bstrVal = nullptr;
    EXPECT_EQ(property->SetProperty(TVP_SCRIPTPROP_MEMORYLIMIT, nullptr, &value), E_INVALIDARG);
    EXPECT_EQ(property->GetProperty(TVP_SCRIPTPROP_MEMORYLIMIT, nullptr, &value), S_OK);
    EXPECT_EQ(value.ullVal, 64u * 1024 * 1024);

    IActiveScript* engine = f.engine.get();
    // Reports the thread state from inside a script call, where 1 is SCRIPTTHREADSTATE_RUNNING.
    m.w1->addMethod(u"threadState", [engine](const MethodArgs&, VARIANT* result, EXCEPINFO*) {
        SCRIPTTHREADSTATE state;
        const HRESULT hr = engine->GetScriptThreadState(SCRIPTTHREADID_CURRENT, &state);
        result->vt = VT_I4;
        result->lVal = state;
        return hr;
    });
    f.runChecks(u"expect(W.threadState()).toBe(1);");
    SCRIPTTHREADSTATE state;
    // Back outside script, the state reads as not in script.
    EXPECT_EQ(f.engine->GetScriptThreadState(SCRIPTTHREADID_CURRENT, &state), S_OK);
    EXPECT_EQ(state, SCRIPTTHREADSTATE_NOTINSCRIPT);
}

namespace {

// A counted object that can retire: it tells the sinks advised to it, once.
class RetiringObject : public harness::CountedDispatch, public IRetiringObject {
public:
    // Answers IRetiringObject itself and leaves every other interface to CountedDispatch.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out && IsEqualIID(riid, IID_IRetiringObject)) {
            *out = static_cast<IRetiringObject*>(this);
            AddRef();
            return S_OK;
        }
        return CountedDispatch::QueryInterface(riid, out);
    }
    // Both bases declare the IUnknown methods; these overrides route each of them to the one
    // counter in CountedDispatch.
    ULONG STDMETHODCALLTYPE AddRef() override { return CountedDispatch::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CountedDispatch::Release(); }
    // Refused once retired; sinks are kept as raw pointers and a duplicate is added again.
    HRESULT STDMETHODCALLTYPE AdviseRetirement(IRetirementSink* sink) override {
        if (retired) {
            return E_UNEXPECTED;
        }
        sinks.push_back(sink);
        return S_OK;
    }
    // Removes the first match only; S_FALSE when the sink was not advised.
    HRESULT STDMETHODCALLTYPE UnadviseRetirement(IRetirementSink* sink) override {
        auto it = std::find(sinks.begin(), sinks.end(), sink);
        if (it == sinks.end()) {
            return S_FALSE;
        }
        sinks.erase(it);
        return S_OK;
    }
    // The list is moved out before any sink is told, so a sink that unadvises inside OnRetired
    // edits the emptied list, not the one being walked, and none can be told twice.
    void retire() {
        retired = true;
        auto told = std::move(sinks);
        // A moved-from vector is valid but not promised to be empty, so it is cleared.
        sinks.clear();
        for (IRetirementSink* sink : told) {
            sink->OnRetired(static_cast<IDispatch*>(this));
        }
    }

    std::vector<IRetirementSink*> sinks;
    bool retired{false};
};

// Calls the script function `name` with `object` as its one argument; the result as a number.
long callWith(ScriptFixture& f, const char16_t* name, IDispatch* object) {
    ComPtr<IDispatch> global;
    EXPECT_EQ(f.engine->GetScriptDispatch(nullptr, global.put()), S_OK);
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(global->GetIDsOfNames(IID_NULL, names, 1, 0x400, &id), S_OK);
    VARIANT arg;
    arg.vt = VT_DISPATCH;
    arg.pdispVal = object;
    // A null object means no arguments at all, which is how drop is called.
    DISPPARAMS params{&arg, nullptr, object ? 1u : 0u, 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(global->Invoke(id, IID_NULL, 0x400, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    // Converts the answer in place; anything that will not become VT_I4 comes back as -1.
    VariantChangeType(&result, &result, 0, VT_I4);
    return result.vt == VT_I4 ? result.lVal : -1;
}

} // namespace

// A host object and its script object keep each other alive until a full collection; an object that
// retires lets the engine release it as soon as script no longer holds it, and keeps its identity in
// script until then.
TEST(JScriptEngine, RetiredHostObjectsAreReleasedWhenScriptLetsGo) {
    ScriptFixture f;
    ASSERT_EQ(f.parse(uR"(
        var kept = null;
        function look(o) { return o != null && o !== kept ? 1 : 0; }
        function keep(o) { kept = o; return 1; }
        function same(o) { return o === kept ? 1 : 0; }
        function drop() { kept = null; return 1; }
    )"),
              S_OK);
    ASSERT_EQ(f.start(), S_OK);

    RetiringObject passing;
    // Passing the object into script makes the engine take a reference and advise exactly one
    // sink.
    EXPECT_EQ(callWith(f, u"look", &passing), 1);
    EXPECT_GT(passing.refs, 1u);
    ASSERT_EQ(passing.sinks.size(), 1u);
    passing.retire();
    // Retirement makes the engine let go at once, since no script variable holds the object.
    EXPECT_EQ(passing.refs, 1u);

    RetiringObject kept;
    EXPECT_EQ(callWith(f, u"keep", &kept), 1);
    EXPECT_EQ(callWith(f, u"same", &kept), 1);
    // Retiring while the variable kept still holds it releases nothing yet.
    kept.retire();
    // Still held by script, and still usable as a value there.
    EXPECT_GT(kept.refs, 1u);
    EXPECT_EQ(callWith(f, u"drop", nullptr), 1);
    // Clearing the variable lets the engine release the retired object.
    EXPECT_EQ(kept.refs, 1u);
    // A retired object that comes back gets a script object of its own, with nothing to be told.
    EXPECT_EQ(callWith(f, u"look", &kept), 1);
    EXPECT_TRUE(kept.sinks.empty());

    // An engine that closes first withdraws from the objects it still watches.
    RetiringObject outlives;
    EXPECT_EQ(callWith(f, u"keep", &outlives), 1);
    EXPECT_EQ(outlives.sinks.size(), 1u);
    // Closing withdraws the engine's sink and releases the object it still held.
    f.close();
    EXPECT_TRUE(outlives.sinks.empty());
    EXPECT_EQ(outlives.refs, 1u);
    // Retiring after the close has nobody left to tell.
    outlives.retire();
    EXPECT_EQ(kept.refs, 1u);
}
