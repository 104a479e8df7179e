// Dynamic members of a proxy: names and dispatch identifiers, stored values, methods as values,
// enumeration, event handlers and firing.
#include "BridgeFixture.h"

#include <tavui/host.h>

#include "script/CuiEventContext.h"

namespace tavui::testing {
namespace {

// Helpers that reach a proxy through IDispatchEx directly, without the script engine, so the tests
// see raw automation results.
class Dispatch : public BridgeFixture {
protected:
    tvp::ComPtr<IDispatchEx> ex(const std::u16string& name) {
        tvp::ComPtr<IDispatchEx> result;
        tvp::ComPtr<IDispatch>(proxy(name)->dispatch()).as(result);
        return result;
    }
    HRESULT dispid(IDispatchEx* object, const char16_t* name, DWORD flags, DISPID* id) {
        BSTR text = SysAllocString(name);
        const HRESULT hr = object->GetDispID(text, flags, id);
        SysFreeString(text);
        return hr;
    }
    HRESULT invoke(IDispatchEx* object, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                   bool namedPut = false) {
        DISPID named = DISPID_PROPERTYPUT;
        // DISPPARAMS takes the arguments, the named identifiers and their two counts in that
        // order; a namedPut names its one value DISPID_PROPERTYPUT, as automation expects of
        // property puts.
        DISPPARAMS params{args.data(), namedPut ? &named : nullptr, UINT(args.size()), namedPut ? 1u : 0u};
        return object->InvokeEx(id, 0, flags, &params, result, nullptr, nullptr);
    }
    static VARIANT number(int32_t n) {
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = n;
        return v;
    }
};

TEST_F(Dispatch, NamesResolveExactlyFirstThenInAnyCase) {
    auto w = ex(u"w1");
    DISPID id = 0;
    // The engine object is asked with the name as written: "Add" is not its method.
    EXPECT_EQ(dispid(w.get(), u"Add", 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    DISPID exact = 0;
    ASSERT_EQ(dispid(w.get(), u"add", fdexNameCaseSensitive, &exact), S_OK);
    // Once learnt, the case-insensitive table finds it in any case; the sensitive one does not.
    EXPECT_EQ(dispid(w.get(), u"ADD", 0, &id), S_OK);
    EXPECT_EQ(id, exact);
    EXPECT_EQ(dispid(w.get(), u"ADD", fdexNameCaseSensitive, &id), DISP_E_UNKNOWNNAME);
    LPOLESTR names[1] = {const_cast<LPOLESTR>(u"Add")};
    // GetIDsOfNames resolves like a case-insensitive GetDispID and returns the identifier learnt
    // above.
    EXPECT_EQ(w->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, exact);
    EXPECT_EQ(w->GetDispID(nullptr, 0, nullptr), E_INVALIDARG);
}

// Library members keep their type-library identifiers, here 13 for features, and dynamic ones
// follow in creation order: value 14, then mine 15.
TEST_F(Dispatch, IdentifiersFollowTheTypeLibrary) {
    auto view = ex(u"DocProp");
    DISPID id = 0;
    ASSERT_EQ(dispid(view.get(), u"features", fdexNameCaseSensitive, &id), S_OK);
    EXPECT_EQ(id, 13);
    ASSERT_EQ(dispid(view.get(), u"value", fdexNameCaseSensitive, &id), S_OK);
    EXPECT_EQ(id, 14); // the first dynamic member comes after the library's
    ASSERT_EQ(dispid(view.get(), u"mine", fdexNameEnsure | fdexNameCaseSensitive, &id), S_OK);
    EXPECT_EQ(id, 15);
    DWORD flags = 0;
    EXPECT_EQ(view->GetMemberProperties(14, grfdexPropAll, &flags), S_OK);
    // The exact flag mask expected for a dynamic member; a name created by fdexNameEnsure can get,
    // put and put by reference.
    EXPECT_EQ(flags, 0x2AA5u);
    EXPECT_EQ(view->GetMemberProperties(15, grfdexPropCanAll, &flags), S_OK);
    EXPECT_EQ(flags, DWORD(fdexPropCanGet | fdexPropCanPut | fdexPropCanPutRef));
    EXPECT_EQ(view->GetMemberProperties(2, grfdexPropAll, &flags), S_OK); // AddEventHandler
    EXPECT_EQ(flags & (fdexPropCanCall | fdexPropCannotGet), DWORD(fdexPropCanCall | fdexPropCannotGet));
    BSTR name = nullptr;
    EXPECT_EQ(view->GetMemberName(15, &name), S_OK);
    EXPECT_EQ(std::u16string(name), u"mine");
    SysFreeString(name);
    // An identifier never handed out has no name.
    EXPECT_EQ(view->GetMemberName(99, &name), DISP_E_UNKNOWNNAME);
}

TEST_F(Dispatch, StoredValuesAndDeletion) {
    EXPECT_EQ(evalNumber(u"(DocProp.myValue = 5, DocProp.myValue)"), 5);
    auto view = ex(u"DocProp");
    DISPID id = 0;
    ASSERT_EQ(dispid(view.get(), u"myValue", fdexNameCaseSensitive, &id), S_OK);
    ASSERT_TRUE(run(u"delete DocProp.myValue;"));
    VARIANT result;
    VariantInit(&result);
    // After delete the old identifier still reaches the proxy but finds no member, and the name no
    // longer resolves.
    EXPECT_EQ(invoke(view.get(), id, DISPATCH_PROPERTYGET, {}, &result), DISP_E_MEMBERNOTFOUND);
    DISPID gone = 0;
    EXPECT_EQ(dispid(view.get(), u"myValue", fdexNameCaseSensitive, &gone), DISP_E_UNKNOWNNAME);
    EXPECT_TRUE(evalBool(u"DocProp.myValue === undefined"));
    // Storing again revives the same member.
    EXPECT_EQ(evalNumber(u"(DocProp.myValue = 6, DocProp.myValue)"), 6);
    DISPID again = 0;
    ASSERT_EQ(dispid(view.get(), u"myValue", fdexNameCaseSensitive, &again), S_OK);
    EXPECT_EQ(again, id);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Dispatch, StoredFunctionRunsWithThisBoundToTheProxy) {
    EXPECT_TRUE(evalBool(u"(DocProp.f = function () { return this; }, DocProp.f() === DocProp)"));
    // Called from outside the script too: the proxy adds itself as `this`.
    auto view = ex(u"DocProp");
    DISPID id = 0;
    ASSERT_EQ(dispid(view.get(), u"f", fdexNameCaseSensitive, &id), S_OK);
    VARIANT result;
    VariantInit(&result);
    // Called by identifier with no arguments, the stored function answers the view's own dispatch
    // pointer.
    ASSERT_EQ(invoke(view.get(), id, DISPATCH_METHOD, {}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    EXPECT_EQ(result.pdispVal, m_view->dispatch());
    VariantClear(&result);
    // A value that is no function cannot be called.
    ASSERT_EQ(dispid(view.get(), u"n", fdexNameCaseSensitive | fdexNameEnsure, &id), S_OK);
    VARIANT five = number(5);
    EXPECT_EQ(invoke(view.get(), id, DISPATCH_PROPERTYPUT, {five}, nullptr, true), S_OK);
    EXPECT_EQ(invoke(view.get(), id, DISPATCH_METHOD, {}, &result), E_NOTIMPL);
}

TEST_F(Dispatch, PropertyCallShapes) {
    auto w = ex(u"w1");
    DISPID id = 0;
    ASSERT_EQ(dispid(w.get(), u"value", fdexNameCaseSensitive, &id), S_OK);
    VARIANT result;
    VariantInit(&result);
    // A property read takes no arguments and needs a place for its result; a put with two unnamed
    // arguments answers DISP_E_PARAMNOTOPTIONAL, and only the named put of 8 reaches the element.
    EXPECT_EQ(invoke(w.get(), id, DISPATCH_PROPERTYGET, {number(1)}, &result), E_INVALIDARG);
    EXPECT_EQ(invoke(w.get(), id, DISPATCH_PROPERTYGET, {}, nullptr), E_INVALIDARG);
    EXPECT_EQ(invoke(w.get(), id, DISPATCH_PROPERTYPUT, {number(1), number(2)}, nullptr), DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(invoke(w.get(), id, DISPATCH_PROPERTYPUT, {number(8)}, nullptr, true), S_OK);
    EXPECT_EQ(element(u"w1").value, 8);
    // Calling a property as a method answers E_FAIL.
    EXPECT_EQ(invoke(w.get(), id, DISPATCH_METHOD, {}, &result), E_FAIL);
    // A wrong type reaches the engine object's getter, whose failure names the argument.
    VARIANT word;
    word.vt = VT_BSTR;
    word.bstrVal = SysAllocString(u"eight");
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&word, &named, 1, 1};
    // Seeded with 99 so the test sees it overwritten with the failing argument's position 0.
    UINT argError = 99;
    EXPECT_EQ(w->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, &argError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u);
    VariantClear(&word);
    // A name in both tables is a method.
    EXPECT_EQ(evalText(u"DocProp.controls('w1').both()"), u"method");
}

TEST_F(Dispatch, MethodsAsValuesAndArguments) {
    // A method read as a value stays callable: f(2, 3) answers 5.
    EXPECT_EQ(evalNumber(u"(function () { var f = DocProp.controls('w1').add; return f(2, 3); })()"), 5);
    EXPECT_EQ(evalText(u"DocProp.controls('w1').concat('a', 'b', 'c')"), u"abc");
    // Too few arguments, wrong types: script errors with the failure of the conversion.
    EXPECT_FALSE(run(u"DocProp.controls('w1').add(1);", 20) && errors().empty());
    EXPECT_FALSE(run(u"DocProp.controls('w1').add('x', 1);", 30) && errors().size() == 1);
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[0].find(u"Line 20"), std::u16string::npos) << tvp::toUtf8(errors()[0]);
    EXPECT_NE(errors()[1].find(u"Line 30"), std::u16string::npos) << tvp::toUtf8(errors()[1]);
    // Too many arguments are ignored by a method that reads only what it needs.
    EXPECT_EQ(evalNumber(u"DocProp.controls('w1').add(1, 2, 3)"), 3);
}

TEST_F(Dispatch, EnumerationShowsPropertyLikeMembersOnly) {
    // Sets a stored member, learns value by reading it and calls add, so the view has both dynamic
    // members and a method to enumerate.
    ASSERT_TRUE(run(u"DocProp.stored = 1; var v = DocProp.value; DocProp.add(1, 1);"));
    auto view = ex(u"DocProp");
    std::vector<std::u16string> names;
    DISPID id = DISPID_STARTENUM;
    while (view->GetNextDispID(fdexEnumDefault, id, &id) == S_OK) {
        BSTR name = nullptr;
        view->GetMemberName(id, &name);
        names.push_back(name);
        SysFreeString(name);
    }
    // Default enumeration lists property-like members in identifier order, library ones first,
    // then stored and value in the order the script met them; add and the event methods are left
    // out.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"name", u"type", u"frames", u"menus", u"controls", u"features",
                                                u"stored", u"value"}));
    size_t all = 0;
    id = DISPID_STARTENUM;
    while (view->GetNextDispID(fdexEnumAll, id, &id) == S_OK) {
        ++all;
    }
    EXPECT_GT(all, names.size());
    // Enumeration from an identifier that does not exist answers S_FALSE.
    EXPECT_EQ(view->GetNextDispID(fdexEnumAll, 12345, &id), S_FALSE);
}

TEST_F(Dispatch, HandlersCountedPerPairAndOneListenerRegistration) {
    ASSERT_TRUE(run(uR"(
        var calls = 0;
        function h(source, context, name) { calls++; }
        var w = DocProp.controls('w1');
        w.AddEventHandler('onChange', h);
        w.AddEventHandler('onChange', h);
        w.RemoveEventHandler('onChange', h);
    )"));
    // Two adds and one remove leave one handler for the pair, and the element still sees a single
    // listener from the proxy.
    EXPECT_EQ(element(u"w1").listenerCount(), 1u);
    // One firing runs h once, despite the two adds.
    element(u"w1").fire(u"onChange", 0);
    EXPECT_EQ(evalNumber(u"calls"), 1);
    ASSERT_TRUE(run(u"w.RemoveEventHandler('onChange', h);"));
    EXPECT_EQ(element(u"w1").listenerCount(), 0u);
    // With no handler left the proxy's listener is gone, and fire answers -1.
    EXPECT_EQ(element(u"w1").fire(u"onChange", 0), -1); // nobody took it
    EXPECT_EQ(evalNumber(u"calls"), 1);
    // Unknown events and members that are not events.
    EXPECT_FALSE(run(u"w.AddEventHandler('onNothing', h);") && errors().empty());
    // An event the element lacks and a member that is no event both fail; each case adds one error
    // box.
    EXPECT_FALSE(run(u"w.AddEventHandler('value', h);") && errors().size() == 1);
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(Dispatch, HandlerArgumentsAndThisObject) {
    ASSERT_TRUE(run(uR"(
        var seen = '';
        var me = { tag: 'me' };
        function h(source, context, name) { seen = source.name + ',' + context.data + ',' + name + ',' + this.tag; }
        DocProp.controls('w2').AddEventHandler('onClick', h, me);
    )"));
    // 17 reaches the script as context.data, and the third AddEventHandler argument becomes this,
    // so h records w2,17,onClick,me.
    element(u"w2").fire(u"onClick", 17);
    EXPECT_EQ(evalText(u"seen"), u"w2,17,onClick,me");
}

TEST_F(Dispatch, HandlerRemovingItselfWhileFiring) {
    ASSERT_TRUE(run(uR"(
        var order = [];
        var w = DocProp.controls('w1');
        function first() { order.push('first'); w.RemoveEventHandler('onChange', first); w.RemoveEventHandler('onChange', second); }
        function second() { order.push('second'); }
        function third() { order.push('third'); w.AddEventHandler('onChange', fourth); }
        function fourth() { order.push('fourth'); }
        w.AddEventHandler('onChange', first);
        w.AddEventHandler('onChange', second);
        w.AddEventHandler('onChange', third);
    )"));
    element(u"w1").fire(u"onChange", 0);
    // The removed second is skipped; the fourth, added while firing, waits for the next firing.
    EXPECT_EQ(evalText(u"order.join()"), u"first,third");
    // Only third and fourth remain registered, in that order, so the second firing appends
    // third,fourth.
    element(u"w1").fire(u"onChange", 0);
    EXPECT_EQ(evalText(u"order.join()"), u"first,third,third,fourth");
}

TEST_F(Dispatch, ThrowingHandlerIsReportedOnceAndTheOthersStillRun) {
    ASSERT_TRUE(run(uR"(var ran = 0;
        var w = DocProp.controls('w1');
        w.AddEventHandler('onChange', function () {
            throw new Error('handler failed');
        });
        w.AddEventHandler('onChange', function () { ran++; });
    )", 100));
    element(u"w1").fire(u"onChange", 0);
    EXPECT_EQ(evalNumber(u"ran"), 1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(u"handler failed"), std::u16string::npos);
    EXPECT_NE(errors()[0].find(u"Line 103"), std::u16string::npos) << tvp::toUtf8(errors()[0]);
}

TEST_F(Dispatch, RecursionThroughEventsEnds) {
    ASSERT_TRUE(run(uR"(
        var depth = 0, deepest = 0;
        var w = DocProp.controls('w1');
        w.AddEventHandler('onChange', function (s, c) {
            depth++;
            deepest = Math.max(deepest, depth);
            if (depth < 50) { c.result = w.fire('onChange', c.data + 1); } else { c.result = c.data; }
            depth--;
        });
    )"));
    // Each level fires again with data plus one until depth 50, where data is 49; that answer
    // comes back through every c.result to the outer fire.
    EXPECT_EQ(element(u"w1").fire(u"onChange", 0), 49);
    EXPECT_EQ(evalNumber(u"deepest"), 50);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Dispatch, OnRetireOnEveryProxyWithoutContext) {
    ASSERT_TRUE(run(uR"(
        var got = 'none';
        DocProp.controls('w3').AddEventHandler('onRetire', function (s, c, n) { got = s.name + ':' + c + ':' + n; });
    )"));
    EXPECT_EQ(element(u"w3").listenerCount(), 0u); // the proxy's own event needs no engine listener
    // Erasing the element ends it, which retires the proxy and runs the handler with a null
    // context: c reads as null in the text.
    m_elements.erase(u"w3");
    EXPECT_EQ(evalText(u"got"), u"w3:null:onRetire");
}

TEST_F(Dispatch, EngineFailureBecomesAScriptError) {
    // An element whose method 0, the both called below, throws a TavTextException; other methods
    // behave as the harness element's.
    class Throwing final : public harness::ScriptTestElement {
    public:
        HRESULT invokeMethod(ScriptCall& call) override {
            if (call.methodIndex == 0) {
                throw TavTextException("Invalid Type");
            }
            return harness::ScriptTestElement::invokeMethod(call);
        }
    };
    Throwing object;
    // object lives on the stack, so it is removed from the view before the test returns.
    ASSERT_NE(m_view->addObject(u"thrower", &object), nullptr);
    EXPECT_FALSE(run(u"DocProp.thrower.both();", 7) && errors().empty());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(u"Line 7"), std::u16string::npos);
    m_view->removeObject(u"thrower");
    EXPECT_TRUE(evalBool(u"DocProp.thrower === undefined"));
}

TEST_F(Dispatch, AnonymousObjectsFromMethods) {
    // child answers an object typed HostObject; repeated calls answer the same proxy, so a value
    // set through one call is read through the next.
    EXPECT_EQ(evalText(u"DocProp.controls('w1').child().type"), u"HostObject");
    EXPECT_TRUE(evalBool(u"DocProp.controls('w1').child() === DocProp.controls('w1').child()"));
    EXPECT_EQ(evalNumber(u"(DocProp.controls('w1').child().value = 4, DocProp.controls('w1').child().value)"), 4);
}

TEST_F(Dispatch, HandlerClosingTheSheetWhileItsEventFires) {
    // The handler ends the element that fires (as closing the sheet ends its widgets); the firing and
    // the script survive it.
    element(u"w2").onEnd = [this] { m_elements.erase(u"w2"); };
    ASSERT_TRUE(run(uR"(
        var after = '';
        var w = DocProp.controls('w2');
        w.AddEventHandler('onClick', function (s, c) { s.end(); after = s.name + ':' + (typeof c) + ':' + s.type; });
    )"));
    // The pointer is taken before fire, since after the handler runs the map no longer holds w2.
    harness::ScriptTestElement* firing = &element(u"w2");
    firing->fire(u"onClick", 0);
    EXPECT_EQ(m_elements.count(u"w2"), 0u);
    EXPECT_EQ(evalText(u"after"), u"w2:object:Control");
    // Only w1 and w3 remain among the controls.
    EXPECT_EQ(evalNumber(u"DocProp.controls.count"), 2);
    // A member the retired proxy never learnt is simply not there.
    EXPECT_TRUE(evalBool(u"w.value === undefined"));
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace tavui::testing
