// The parameter channel over one automation call, and the two collection kinds.
#include "BridgeFixture.h"

#include "automation/CxsParameters.h"

#include <functional>

namespace tavui::testing {
namespace {

// Builds the DISPPARAMS an automation caller would pass. The vectors must live as long as params,
// because params points into stored and named. The result is owned here and cleared on
// destruction, but the BSTRs inside args are not.
struct Call {
    std::vector<VARIANT> args; // in script order
    // Holds the arguments last-first, which is the order DISPPARAMS stores them in; rgvarg points
    // at this copy.
    std::vector<VARIANT> stored;
    // Holds DISPID_PROPERTYPUT only for a property put; otherwise it stays empty and cNamedArgs is
    // 0.
    std::vector<DISPID> named;
    DISPPARAMS params{};
    VARIANT result;
    CxsValue channel;

    // stored and named are filled before params takes their data() pointers, since growing either
    // vector afterwards would leave params pointing at freed storage. With withResult false, the
    // channel gets a null result and its setters have nowhere to write.
    explicit Call(std::vector<VARIANT> scriptOrder, bool namedPut = false, bool withResult = true) : args(std::move(scriptOrder)) {
        // Script order {7, "12", 0} is stored as {0, "12", 7}. The getters below still read 7 at
        // index 0, so the channel's indices count in script order.
        stored.assign(args.rbegin(), args.rend());
        if (namedPut) {
            named.push_back(DISPID_PROPERTYPUT);
        }
        params = DISPPARAMS{stored.data(), named.data(), UINT(stored.size()), UINT(named.size())};
        // Initialised before init so the destructor's VariantClear is valid even when no setter
        // ran.
        VariantInit(&result);
        channel.init(&params, withResult ? &result : nullptr);
    }
    ~Call() { VariantClear(&result); }
};

// Only vt and lVal are set, and a VT_I4 holds nothing to free, so no clear is needed.
VARIANT i4(int32_t n) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// The string is allocated into holder and the variant only borrows it; the test frees holder
// itself after the Call is done.
VARIANT str(BSTR& holder, const char16_t* text) {
    holder = SysAllocString(text);
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = holder;
    return v;
}

// Without a result pointer every setter answers S_FALSE; with one it answers S_OK and leaves a
// variant of the matching type.
TEST(Parameters, SettersWriteTheResultOrAnswerFalseWithoutOne) {
    Call none({}, false, false);
    EXPECT_EQ(none.channel.setLong(1), S_FALSE);
    EXPECT_EQ(none.channel.setString(u"x"), S_FALSE);
    EXPECT_EQ(none.channel.setObject(nullptr), S_FALSE);

    struct Case {
        std::function<HRESULT(CxsParameters&)> set;
        VARTYPE vt;
    };
    const Case cases[] = {
        {[](CxsParameters& p) { return p.setUInt64(~0ull); }, VT_UI8},
        {[](CxsParameters& p) { return p.setInt64(-5); }, VT_I8},
        {[](CxsParameters& p) { return p.setBool(true); }, VT_BOOL},
        {[](CxsParameters& p) { return p.setDouble(0.5); }, VT_R8},
        {[](CxsParameters& p) { return p.setFloat(0.5f); }, VT_R4},
        {[](CxsParameters& p) { return p.setLong(-1); }, VT_I4},
        {[](CxsParameters& p) { return p.setShort(-1); }, VT_I2},
        {[](CxsParameters& p) { return p.setByte(255); }, VT_UI1},
        {[](CxsParameters& p) { return p.setString(u"text"); }, VT_BSTR},
    };
    for (const Case& c : cases) {
        Call call({});
        call.result.vt = VT_BSTR; // a previous result is replaced, not leaked
        call.result.bstrVal = SysAllocString(u"old");
        EXPECT_EQ(c.set(call.channel), S_OK);
        EXPECT_EQ(call.result.vt, c.vt);
    }
    // Values the type check cannot catch: a true bool must be VARIANT_TRUE (-1, not 1), and ~0ull
    // checks that all 64 bits survive.
    Call b({});
    b.channel.setBool(true);
    EXPECT_EQ(b.result.boolVal, VARIANT_TRUE);
    Call u({});
    u.channel.setUInt64(~0ull);
    EXPECT_EQ(u.result.ullVal, ~0ull);
}

TEST(Parameters, GettersConvertReportAndReadTheNamedValue) {
    BSTR text = nullptr;
    Call call({i4(7), str(text, u"12"), i4(0)});
    int32_t n = 0;
    EXPECT_EQ(call.channel.getLong(&n, 1), S_OK); // "12" converts
    EXPECT_EQ(n, 12);
    bool flag = true;
    EXPECT_EQ(call.channel.getBool(&flag, 2), S_OK);
    EXPECT_FALSE(flag);
    int64_t wide = 0;
    EXPECT_EQ(call.channel.getInt64(&wide, 0), S_OK);
    EXPECT_EQ(wide, 7);
    // Index 3 is one past the three arguments and -1 is below zero; both answer
    // DISP_E_PARAMNOTFOUND rather than failing some other way.
    EXPECT_EQ(call.channel.getLong(&n, 3), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(call.channel.getLong(&n, -1), DISP_E_PARAMNOTFOUND);
    SysFreeString(text);

    // "seven" has no numeric form, so the conversion fails and argError names the failing
    // argument, index 0 with only one argument.
    Call word({str(text, u"seven")});
    EXPECT_EQ(word.channel.getLong(&n, 0), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(word.channel.argError(), 0u);
    SysFreeString(text);

    // A named property put: cNamedArgs is 1, yet index 0 still reads the assigned value.
    Call put({str(text, u"label")}, true);
    BSTR out = nullptr;
    // getString hands out a new BSTR that the caller frees.
    EXPECT_EQ(put.channel.getString(&out, 0), S_OK);
    EXPECT_EQ(std::u16string(out), u"label");
    SysFreeString(out);
    VARIANT copy;
    VariantInit(&copy);
    // getVariant fills a caller-initialised variant, which the caller then clears.
    EXPECT_EQ(put.channel.getVariant(&copy, 0), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    VariantClear(&copy);
    SysFreeString(text);

    // With no parameters at all, getLong answers E_INVALIDARG while getVariant answers
    // DISP_E_PARAMNOTFOUND.
    CxsValue empty;
    empty.init(nullptr, nullptr);
    EXPECT_EQ(empty.getLong(&n, 0), E_INVALIDARG);
    EXPECT_EQ(empty.getVariant(&copy, 0), DISP_E_PARAMNOTFOUND);
}

// A by-reference argument is dereferenced through plVal, so target must outlive the call; both
// getLong and getDouble read 31 through it.
TEST(Parameters, ByReferenceArgumentsAreFollowed) {
    LONG target = 31;
    VARIANT ref;
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &target;
    Call call({ref});
    int32_t n = 0;
    EXPECT_EQ(call.channel.getLong(&n, 0), S_OK);
    EXPECT_EQ(n, 31);
    double d = 0;
    EXPECT_EQ(call.channel.getDouble(&d, 0), S_OK);
    EXPECT_EQ(d, 31.0);
}

class Collections : public BridgeFixture {};

TEST_F(Collections, ElementCollectionLookupRules) {
    // Two elements named alike: the first registered wins.
    harness::ScriptTestElement twin(u"w1");
    // The new proxy is created, but name lookup still finds the first w1 registered, which is also
    // position 1, and the count goes from three to four.
    ASSERT_NE(dynamic_cast<IxsPanel*>(proxy(u"general"))->newWidget(u"w1", &twin), nullptr);
    EXPECT_TRUE(evalBool(u"DocProp.controls('w1') === DocProp.controls(1)"));
    EXPECT_EQ(evalNumber(u"DocProp.controls.count"), 4);
    // A text is a name, never a position; a number in any form is a position.
    EXPECT_TRUE(evalBool(u"DocProp.controls.Find('2') === null"));
    EXPECT_EQ(evalText(u"DocProp.controls(2.0).name"), u"w2");
    EXPECT_TRUE(evalBool(u"DocProp.controls.Find('missing') === null"));
    EXPECT_TRUE(errors().empty());
    // Positions start at 1, so 0, 5 (past the four controls) and item with no argument all fail;
    // the final count shows each added exactly one report.
    EXPECT_FALSE(run(u"DocProp.controls(0);", 3) && errors().empty());
    EXPECT_FALSE(run(u"DocProp.controls(5);", 4) && errors().size() == 1);
    EXPECT_FALSE(run(u"DocProp.controls.item();", 5) && errors().size() == 2);
    EXPECT_EQ(errors().size(), 3u);
}

TEST_F(Collections, ElementEnumeratorWorksOnACopy) {
    ASSERT_TRUE(run(uR"(
        var e = new Enumerator(DocProp.frames('main').panes('body').panels('general').controls);
        var first = e.item().name;
    )"));
    m_elements.erase(u"w2"); // leaves the collection, not the enumerator's copy
    EXPECT_EQ(evalText(u"(function () { var n = []; for (; !e.atEnd(); e.moveNext()) n.push(e.item().name); return n.join(); })()"),
              u"w1,w2");
    // The collection itself now holds only w1, while the enumerator above still yielded both
    // names.
    EXPECT_EQ(evalNumber(u"DocProp.frames('main').panes('body').panels('general').controls.count"), 1);
}

TEST_F(Collections, HostCollectionItemFindCountAndLiveEnumeration) {
    harness::ScriptTestCollection list;
    list.elements = {proxy(u"w1"), proxy(u"w2"), proxy(u"w3")};
    // Registers the host collection on the view under the name list, so scripts reach it as
    // DocProp.list.
    ASSERT_NE(m_view->addCollection(u"list", &list), nullptr);
    EXPECT_EQ(evalNumber(u"DocProp.list.count"), 3);
    EXPECT_EQ(evalText(u"DocProp.list(2).name"), u"w2");
    EXPECT_EQ(evalText(u"DocProp.list.type"), u"Collection");
    // A number that is not one of the elements finds nothing, and either undefined or null is
    // accepted.
    EXPECT_TRUE(evalBool(u"DocProp.list.Find(9) === undefined || DocProp.list.Find(9) === null"));
    EXPECT_EQ(evalText(u"(function () { var n = []; for (var e = new Enumerator(DocProp.list); !e.atEnd(); e.moveNext()) n.push(e.item().name); return n.join(); })()"),
              u"w1,w2,w3");
    // The engine collection's own item gives up: the bridge walks the iterators.
    list.ownItem = false;
    EXPECT_EQ(evalText(u"DocProp.list(2).name"), u"w2");
    EXPECT_FALSE(run(u"DocProp.list(5);", 8) && errors().empty());
    EXPECT_EQ(errors().size(), 1u);
    // Every iterator the bridge opened while walking for item has been released again.
    EXPECT_EQ(list.liveIterators, 0);
    EXPECT_TRUE(m_view->removeCollection(u"list"));
    EXPECT_TRUE(evalBool(u"DocProp.list === undefined"));
}

TEST_F(Collections, HostCollectionOverAnObjectThatIsNoCollection) {
    harness::ScriptTestElement plain(u"plain");
    // type reports Collection from the registration alone, but count and item both need a real
    // collection, so each fails and adds one report.
    ASSERT_NE(m_view->addCollection(u"fake", &plain), nullptr);
    EXPECT_EQ(evalText(u"DocProp.fake.type"), u"Collection");
    EXPECT_FALSE(run(u"DocProp.fake.count;") && errors().empty());
    EXPECT_FALSE(run(u"DocProp.fake(1);") && errors().size() == 1);
    EXPECT_EQ(errors().size(), 2u);
}

} // namespace
} // namespace tavui::testing
