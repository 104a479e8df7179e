// One user change from end to end: a handler attached by a script, fired by the engine with a
// context, reading the context, finding other elements through the collections, answering through
// the context's result; the context's proxy retired afterwards.
#include "BridgeFixture.h"

#include "script/CuiEventContext.h"

namespace tavui::testing {
namespace {

using WholeRoad = BridgeFixture;

TEST_F(WholeRoad, HandlerFiredWithAContextAnswersTheFiringCode) {
    element(u"w3").value = 40;
    ASSERT_TRUE(run(uR"(
        var kept = null;
        var visited = [];
        function onW1Change(source, context, eventName) {
            kept = context;
            var panel = DocProp.frames('main').panes('body').panels(2);
            var target = panel.controls('w3');
            var same = DocProp.controls.Find('w3');
            var missing = DocProp.controls.Find('nothing');
            for (var e = new Enumerator(DocProp.controls); !e.atEnd(); e.moveNext()) {
                visited.push(e.item().name);
            }
            target.value = target.add(target.value, context.data);
            context.result = (same === target && missing === null) ? target.value : -1;
        }
        DocProp.controls('w1').AddEventHandler('onChange', onW1Change);
    )"));
    int32_t result = 0;
    auto* context = new CuiEventContext(2, &result);
    ASSERT_TRUE(element(u"w1").fireWith(u"onChange", context));
    // Handlers ran inside the firing: the answer is there as soon as it returns.
    EXPECT_EQ(result, 42);
    EXPECT_EQ(element(u"w3").value, 42);
    EXPECT_EQ(evalText(u"visited.join()"), u"w1,w2,w3");
    EXPECT_TRUE(errors().empty());

    // The context's proxy retired at the end of the firing: a script that kept it gets the failure.
    EXPECT_EQ(evalText(u"kept.type"), u"EventContext");
    EXPECT_FALSE(run(u"var late = kept.data;", 60));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(u"Line 60"), std::u16string::npos) << tvp::toUtf8(errors()[0]);
}

TEST_F(WholeRoad, ContextOfAnEventNobodyHandlesStaysWithTheFiringCode) {
    int32_t result = 5;
    auto* context = new CuiEventContext(1, &result);
    EXPECT_FALSE(element(u"w2").fireWith(u"onChange", context));
    delete context;
    EXPECT_EQ(result, 5);
}

TEST_F(WholeRoad, StoredEngineObjectUsedAfterTheEngineIsTornDown) {
    ASSERT_TRUE(run(u"var w = DocProp.controls('w1'); w.label = 'set';"));
    VARIANT kept = eval(u"w");
    ASSERT_EQ(kept.vt, VT_DISPATCH);
    tearDownEngine();
    // The proxy retired with the view; the engine is gone; the reference still answers as empty.
    tvp::ComPtr<IDispatchEx> proxy;
    ASSERT_EQ(tvp::ComPtr<IDispatch>(kept.pdispVal).as(proxy), S_OK);
    BSTR name = SysAllocString(u"label");
    DISPID id = 0;
    ASSERT_EQ(proxy->GetDispID(name, fdexNameCaseSensitive, &id), S_OK);
    SysFreeString(name);
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(proxy->InvokeEx(id, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), E_OUTOFMEMORY);
    EXPECT_EQ(element(u"w1").label, u"set");
    EXPECT_EQ(element(u"w1").listenerCount(), 0u);
    VariantClear(&kept);
}

} // namespace
} // namespace tavui::testing
