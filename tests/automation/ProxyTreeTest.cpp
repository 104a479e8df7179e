// The element proxies: their types, the collections that list them, parents and retirement.
#include "BridgeFixture.h"

namespace tavui::testing {
namespace {

using ProxyTree = BridgeFixture;

TEST_F(ProxyTree, TypesOfTheElements) {
    EXPECT_EQ(evalText(u"DocProp.type"), u"View");
    EXPECT_EQ(evalText(u"DocProp.frames('main').type"), u"Frame");
    EXPECT_EQ(evalText(u"DocProp.frames('main').panes('body').type"), u"Pane");
    EXPECT_EQ(evalText(u"DocProp.frames('main').panes('body').panels(1).type"), u"Panel");
    EXPECT_EQ(evalText(u"DocProp.controls('w1').type"), u"Control");
    EXPECT_EQ(evalText(u"DocProp.controls('w1').items(2).type"), u"Item");
    EXPECT_EQ(evalText(u"DocProp.menus('file').type"), u"Menu");
    EXPECT_EQ(evalText(u"DocProp.menus('open').type"), u"MenuItem");
    EXPECT_EQ(evalText(u"DocProp.frames.type"), u"ElementCollection");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ProxyTree, CollectionsListWhatRegisteredWithThem) {
    // A widget is in its panel's controls and the view's, not in its frame's.
    EXPECT_EQ(evalNumber(u"DocProp.frames('main').panes('body').panels('general').controls.count"), 2);
    EXPECT_EQ(evalNumber(u"DocProp.controls.count"), 3);
    EXPECT_EQ(evalNumber(u"DocProp.frames('main').controls.count"), 0);
    // A menu item of a sub-menu is in that sub-menu's elements, the frame's menus and the view's,
    // not in the parent menu's elements.
    EXPECT_EQ(evalText(u"DocProp.menus('recent').elements(1).name"), u"open");
    EXPECT_EQ(evalNumber(u"DocProp.menus('file').elements.count"), 1);
    EXPECT_EQ(evalText(u"DocProp.menus('file').elements(1).name"), u"recent");
    EXPECT_EQ(evalNumber(u"DocProp.frames('main').menus.count"), 4);
    EXPECT_EQ(evalNumber(u"DocProp.menus.count"), 4);
    // The view ignores panes and panels; the frame gathers its panes.
    EXPECT_EQ(evalNumber(u"DocProp.frames('main').panes.count"), 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ProxyTree, ParentsAndIdentity) {
    EXPECT_TRUE(evalBool(u"DocProp.parent === undefined || DocProp.parent === null"));
    EXPECT_EQ(evalText(u"DocProp.controls('w1').parent.name"), u"general");
    EXPECT_EQ(evalText(u"DocProp.controls('w1').items(1).parent.parent.parent.name"), u"body");
    EXPECT_TRUE(evalBool(u"DocProp.controls('w3') === DocProp.frames(1).panes(1).panels(2).controls(1)"));

    tvp::ComPtr<IDispatch> view(m_view->dispatch());
    tvp::ComPtr<IHostObject> host;
    ASSERT_EQ(view.as(host), S_OK);
    // The view has no parent member at all; a frame answers its parent.
    tvp::ComPtr<IFrame> frame;
    ASSERT_EQ(tvp::ComPtr<IDispatch>(proxy(u"main")->dispatch()).as(frame), S_OK);
    IDispatch* parent = nullptr;
    EXPECT_EQ(frame->get_parent(&parent), S_OK);
    EXPECT_EQ(parent, m_view->dispatch());
    parent->Release();
    CLSID clsid;
    EXPECT_TRUE(IsEqualCLSID(*proxy(u"w1")->classId(&clsid), CLSID_Widget));
}

TEST_F(ProxyTree, OneProxyPerEngineObject) {
    auto* view = dynamic_cast<IxsView*>(m_view);
    EXPECT_EQ(view->newFrame(u"again", &element(u"main")), proxy(u"main"));
    EXPECT_EQ(m_view->addObject(u"alias", &element(u"w2")), proxy(u"w2"));
    EXPECT_TRUE(evalBool(u"DocProp.alias === DocProp.controls('w2')"));
}

TEST_F(ProxyTree, EndOfAFrameRetiresItsWholeSubtreeOnce) {
    ASSERT_TRUE(run(uR"(
        var retired = [];
        var kept = DocProp.controls('w1');
        var keptItem = kept.items(1);
        function note(source) { retired.push(source.name); }
        var names = ['main', 'body', 'general', 'w1', 'i1'];
        DocProp.frames('main').AddEventHandler('onRetire', note);
        DocProp.frames('main').panes('body').AddEventHandler('onRetire', note);
        DocProp.frames('main').panes('body').panels('general').AddEventHandler('onRetire', note);
        kept.AddEventHandler('onRetire', note);
        keptItem.AddEventHandler('onRetire', note);
    )"));
    // The frame's engine object ends; its children's engine objects are still there for now.
    m_elements.erase(u"main");
    EXPECT_EQ(evalText(u"retired.sort().join()"), u"body,general,i1,main,w1");
    EXPECT_EQ(evalNumber(u"DocProp.frames.count"), 0);
    EXPECT_EQ(evalNumber(u"DocProp.controls.count"), 0);
    EXPECT_EQ(evalNumber(u"DocProp.menus.count"), 0);
    // A kept proxy still answers what it holds itself.
    EXPECT_EQ(evalText(u"kept.name + '/' + kept.type"), u"w1/Control");
    EXPECT_EQ(evalNumber(u"kept.items.count"), 0);
    // The children's engine objects end later: nothing retires a second time.
    m_elements.erase(u"w1");
    m_elements.erase(u"i1");
    EXPECT_EQ(evalNumber(u"retired.length"), 5);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ProxyTree, RetiredProxyRefusesWhatNeedsItsEngineObject) {
    ASSERT_TRUE(run(u"var w = DocProp.controls('w2'); var seen = w.isEnabled;"));
    m_elements.erase(u"w2");
    EXPECT_FALSE(run(u"var again = w.isEnabled;", 10));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(u"Line 10"), std::u16string::npos) << tvp::toUtf8(errors()[0]);

    // At the automation level: a property read answers E_OUTOFMEMORY, a plain method call E_FAIL.
    tvp::ComPtr<IDispatchEx> kept;
    VARIANT w = eval(u"w");
    ASSERT_EQ(w.vt, VT_DISPATCH);
    ASSERT_EQ(tvp::ComPtr<IDispatch>(w.pdispVal).as(kept), S_OK);
    VariantClear(&w);
    BSTR name = SysAllocString(u"isEnabled");
    DISPID id = 0;
    ASSERT_EQ(kept->GetDispID(name, fdexNameCaseSensitive, &id), S_OK);
    SysFreeString(name);
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(kept->InvokeEx(id, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), E_OUTOFMEMORY);
    name = SysAllocString(u"add");
    ASSERT_EQ(kept->GetDispID(name, fdexNameCaseSensitive, &id), DISP_E_UNKNOWNNAME); // never learnt
    SysFreeString(name);
}

TEST_F(ProxyTree, RetiredMethodAnswersFail) {
    ASSERT_TRUE(run(u"var w = DocProp.controls('w2'); var sum = w.add(1, 2);"));
    VARIANT w = eval(u"w");
    tvp::ComPtr<IDispatchEx> kept;
    ASSERT_EQ(tvp::ComPtr<IDispatch>(w.pdispVal).as(kept), S_OK);
    VariantClear(&w);
    m_elements.erase(u"w2");
    BSTR name = SysAllocString(u"add");
    DISPID id = 0;
    ASSERT_EQ(kept->GetDispID(name, fdexNameCaseSensitive, &id), S_OK);
    SysFreeString(name);
    VARIANT args[2];
    args[0].vt = args[1].vt = VT_I4;
    args[0].lVal = args[1].lVal = 1;
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(kept->InvokeEx(id, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), E_FAIL);
}

TEST_F(ProxyTree, ViewProvidesItsClassInfo) {
    tvp::ComPtr<IProvideClassInfo2> info;
    ASSERT_EQ(tvp::ComPtr<IDispatch>(m_view->dispatch()).as(info), S_OK);
    tvp::ComPtr<ITypeInfo> type;
    ASSERT_EQ(info->GetClassInfo(type.put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(type->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, CLSID_View));
    type->ReleaseTypeAttr(attr);
    GUID guid{1, 2, 3, {}};
    EXPECT_EQ(info->GetGUID(1, &guid), E_FAIL);
    EXPECT_TRUE(IsEqualGUID(guid, GUID_NULL));
    // Its IUnknown is the proxy's.
    tvp::ComPtr<IUnknown> a, b;
    info->QueryInterface(IID_IUnknown, a.putVoid());
    m_view->dispatch()->QueryInterface(IID_IUnknown, b.putVoid());
    EXPECT_EQ(a.get(), b.get());
}

} // namespace
} // namespace tavui::testing
