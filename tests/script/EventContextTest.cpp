// Event contexts: what each variant shows, the result slot, the binding to a retirement source, and
// that a context stays valid when what it shows is gone while a handler still runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <oleauto.h>

#include "automation/CxsParameters.h"
#include "automation/IxsObjectProxy.h"
#include "features/ChangeRecord.h"
#include "features/Feature.h"
#include "features/ValueFactory.h"
#include "script/CuiEventContext.h"
#include "script/PropertyEventContext.h"
#include "script/ValueEventContext.h"

namespace tavui {
namespace {

// A source that keeps any number of requests and retires on demand.
class Source final : public IObitSource {
public:
    // Requests are kept in order of arrival; adding answers true every time, even for a pointer
    // already held.
    bool addObitRequest(IObitRequest* request) override {
        requests.push_back(request);
        return true;
    }
    bool removeObitRequest(IObitRequest* request) override {
        // std::erase drops every copy of the pointer; removing one that is not held still answers
        // true.
        std::erase(requests, request);
        return true;
    }
    void retire() {
        // The list is moved out before notifying, so a request that calls removeObitRequest from
        // retired() edits the member list rather than the one being walked.
        auto pending = std::move(requests);
        for (IObitRequest* request : pending) {
            request->retired();
        }
    }
    std::vector<IObitRequest*> requests;
};

// Reads one member of a context as a script would, into a variant.
struct Read {
    // Read owns its VARIANT: it starts empty and is cleared on destruction, which frees any string
    // a getter placed in it.
    VARIANT value;
    HRESULT hr;
    Read() { VariantInit(&value); }
    ~Read() { VariantClear(&value); }
};

void property(IScriptableObject& object, const char16_t* name, Read& out) {
    CxsValue params;
    // A read passes no DISPPARAMS; the getter writes its answer into out.value.
    params.init(nullptr, &out.value);
    out.hr = object.getProperty(name, &params);
}

void method(IScriptableObject& object, const char16_t* name, Read& out, int32_t argument = 0) {
    // One VT_I4 argument is passed on every call, even to methods that take none; argument
    // defaults to 0.
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = argument;
    // One positional argument and no named ones.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    CxsValue channel;
    channel.init(&params, &out.value);
    out.hr = object.invoke(name, &channel);
}

TEST(EventContext, DataResultVariantWritesThroughItsResultPlace) {
    int32_t result = 7;
    // Shows data 42, with its result place pointing at the local result.
    CuiEventContext context(42, &result);
    Read data, answer;
    property(context, u"data", data);
    property(context, u"result", answer);
    EXPECT_EQ(data.value.lVal, 42);
    EXPECT_EQ(answer.value.lVal, 7);

    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 1;
    // A property put passes its value as a named argument with DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    CxsValue channel;
    channel.init(&params, nullptr);
    EXPECT_EQ(context.putProperty(u"result", &channel), S_OK);
    EXPECT_EQ(result, 1);

    // Not a number: the answer stays as it was, the write still succeeds.
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"many");
    channel.init(&params, nullptr);
    EXPECT_EQ(context.putProperty(u"result", &channel), S_OK);
    EXPECT_EQ(result, 1);
    // Frees the BSTR allocated above.
    VariantClear(&value);
}

TEST(EventContext, WithoutAResultPlaceReadsNothingAndWritesNowhere) {
    CuiEventContext context(3, nullptr);
    Read answer;
    property(context, u"result", answer);
    // With a null result place the getter answers S_FALSE and leaves the variant empty.
    EXPECT_EQ(answer.hr, S_FALSE);
    EXPECT_EQ(answer.value.vt, VT_EMPTY);
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 9;
    DISPPARAMS params{&value, nullptr, 1, 0};
    CxsValue channel;
    channel.init(&params, nullptr);
    // The write is accepted though there is nowhere to store it, and here the value is passed
    // without the PROPERTYPUT name.
    EXPECT_EQ(context.putProperty(u"result", &channel), S_OK);
}

TEST(EventContext, EachVariantDeclaresItsOwnPair) {
    struct Case {
        std::unique_ptr<CuiEventContext> context;
        const char16_t* declared[2];
        const char16_t* hidden;
    };
    int32_t result = 0;
    // Three constructor forms, label with handle, data with result, and label with data; each
    // declares its own two names and hides the one that another form adds.
    Case cases[] = {
        {std::make_unique<CuiEventContext>(u"frame", nullptr), {u"label", u"handle"}, u"data"},
        {std::make_unique<CuiEventContext>(1, &result), {u"data", u"result"}, u"label"},
        {std::make_unique<CuiEventContext>(u"link", 5), {u"label", u"data"}, u"result"},
    };
    // Every add method returning bool answers true, so describeName's result depends only on
    // whether the context knows the name.
    class Sink final : public IxsAttributes {
    public:
        bool addProperty(const OLECHAR*) override { return true; }
        bool removeProperty(const OLECHAR*) override { return false; }
        bool addMethod(const OLECHAR*) override { return true; }
        bool removeMethod(const OLECHAR*) override { return false; }
        bool addEvent(const OLECHAR*) override { return true; }
        bool removeEvent(const OLECHAR*) override { return false; }
        IxsObjectProxy* addObject(const OLECHAR*, IScriptableObject*) override { return nullptr; }
        bool removeObject(const OLECHAR*) override { return false; }
        IxsObjectProxy* addCollection(const OLECHAR*, IScriptableObject*) override { return nullptr; }
        bool removeCollection(const OLECHAR*) override { return false; }
    } sink;
    for (auto& c : cases) {
        EXPECT_TRUE(c.context->describeName(c.declared[0], &sink));
        EXPECT_TRUE(c.context->describeName(c.declared[1], &sink));
        EXPECT_FALSE(c.context->describeName(c.hidden, &sink));
    }
    Read label;
    // The label given to the third context reads back as a BSTR.
    property(*cases[2].context, u"label", label);
    EXPECT_EQ(std::u16string(label.value.bstrVal), u"link");
}

TEST(EventContext, BindingEndsTheContextWhenTheSourceRetires) {
    Source source;
    auto* context = new CuiEventContext(1, nullptr);
    // Binding registers exactly one request with the source.
    ASSERT_TRUE(context->bindLifetime(&source));
    ASSERT_EQ(source.requests.size(), 1u);
    source.retire(); // deletes the context; the leak checker sees it otherwise
    // A context that ends first withdraws its binding.
    {
        CuiEventContext early(2, nullptr);
        // The context is destroyed at the end of this block and removes its request, leaving the
        // source with none.
        early.bindLifetime(&source);
    }
    EXPECT_TRUE(source.requests.empty());
}

TEST(EventContext, OldValuesByType) {
    struct Case {
        int32_t type;
        uint32_t payload;
        VARTYPE expected;
    };
    // Each old value type gives its own variant type, and the binary and none types give an empty
    // variant; getNewValue is empty because the context was made with no value object.
    const Case cases[] = {
        {kTavLong, 0xFFFFFFFEu, VT_I4}, {kTavULong, 0xFFFFFFFEu, VT_UI4}, {kTavShort, 0xFFFEu, VT_I2},
        {kTavUShort, 0xFFFEu, VT_UI2},  {kTavBool, 1u, VT_BOOL},          {kTavBinary, 1u, VT_EMPTY},
        {kTavNone, 1u, VT_EMPTY},
    };
    for (const Case& c : cases) {
        TypedValue old{};
        old.type = c.type;
        old.payload.ul = c.payload;
        ValueEventContext context(nullptr, old);
        Read value, fresh;
        method(context, u"getOldValue", value);
        method(context, u"getNewValue", fresh);
        EXPECT_EQ(value.hr, S_OK);
        EXPECT_EQ(value.value.vt, c.expected) << "type " << c.type;
        EXPECT_EQ(fresh.value.vt, VT_EMPTY);
    }
    TypedValue ul{};
    ul.type = kTavULong;
    // 4000000000 is above the largest int32_t, so this checks the value comes back unsigned in
    // ulVal.
    ul.payload.ul = 4000000000u;
    ValueEventContext big(nullptr, ul);
    Read value;
    method(big, u"getOldValue", value);
    EXPECT_EQ(value.value.ulVal, 4000000000u);
}

// A handler may close or undo the transaction, or give the feature a new value, while it still holds
// the context: the value object and the change record the context was made from are then gone.
TEST(EventContext, ValueContextOutlivesTheValueAndTheRecord) {
    auto* value = static_cast<iValue*>(makeValue(kTavString, nullptr));
    value->assignText(u"after");
    auto record = std::make_unique<ChangeRecord>(1);
    TypedValue old{};
    old.type = kTavString;
    old.payload.text = u"before";
    record->saveOldValue(old);

    // The reads below run after both the record and the value are gone, so their answers have to
    // come from the context itself.
    auto* context = new ValueEventContext(value, record->oldValue());
    // What the handler's level closing does: the record goes, the value is replaced.
    record.reset();
    value->destroy();

    Read now, before;
    method(*context, u"getNewValue", now);
    method(*context, u"getOldValue", before);
    EXPECT_EQ(std::u16string(now.value.bstrVal), u"after");
    EXPECT_EQ(std::u16string(before.value.bstrVal), u"before");
    context->release();
}

TEST(EventContext, PropertyContextOutlivesTheRecordAndTheFeatures) {
    Source source;
    tavui::Ref<Feature> parent = tavui::Ref<Feature>::adopt(new Feature(u"parent", kTavNone, nullptr));
    auto record = std::make_unique<ChangeRecord>(1);
    {
        tavui::Ref<Feature> added = tavui::Ref<Feature>::adopt(new Feature(u"added", kTavNone, nullptr));
        tavui::Ref<Feature> changed = tavui::Ref<Feature>::adopt(new Feature(u"changed", kTavNone, nullptr));
        // added and changed go out of scope at the end of this block, leaving the record with the
        // only holds on them.
        ChangeRecord::addOnce(record->added, added.get());
        ChangeRecord::addOnce(record->changed, changed.get());
    }
    auto* context = new PropertyEventContext(parent.get(), record.get());
    context->bindLifetime(&source);
    // Undoing the level empties and drops the record and lets go of the features in it.
    record.reset();

    Read added, deleted, modified, none, beyond;
    property(*context, u"added", added);
    property(*context, u"deleted", deleted);
    property(*context, u"modified", modified);
    // getDeleted(1) with no deleted features and getModified(2) with one modified feature both ask
    // past the end of their lists and answer S_FALSE.
    method(*context, u"getDeleted", none, 1);
    method(*context, u"getModified", beyond, 2);
    EXPECT_EQ(added.value.lVal, 1);
    EXPECT_EQ(deleted.value.lVal, 0);
    EXPECT_EQ(modified.value.lVal, 1);
    EXPECT_EQ(none.hr, S_FALSE);
    EXPECT_EQ(beyond.hr, S_FALSE);
    // Retiring the source ends the bound context, and that is what frees it here.
    source.retire();
}

} // namespace
} // namespace tavui
