// The scriptable object core: name tables, listener bookkeeping, the retirement slot and the
// sequential-argument rule of ScriptCall, against a recording sink and parameter channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <oleauto.h>

#include "automation/CxsParameters.h"
#include "automation/IxsObjectProxy.h"
#include "script/CuiScriptObject.h"
#include "script/IEventContext.h"

namespace tavui {
namespace {

// Each table ends with an empty name; a method's index is its position in the table, so "sum" is
// index 2, and "shared" is both a method and a property.
const std::u16string kMethods[] = {u"show", u"shared", u"sum", u""};
const std::u16string kProperties[] = {u"shared", u"label", u""};
const std::u16string kEvents[] = {u"onChange", u""};

class Recorder final : public CuiScriptObject {
public:
    Recorder() : CuiScriptObject(kMethods, kProperties, kEvents) {}
    HRESULT getProperty(const std::u16string& name, ScriptCall& call) override {
        seen.push_back(u"get " + name);
        // Only "label" has a value; any other name is recorded and answers S_FALSE.
        return name == u"label" ? call.setString(u"text") : S_FALSE;
    }
    HRESULT putProperty(const std::u16string& name, ScriptCall& call) override {
        std::u16string value;
        const HRESULT hr = call.getString(value);
        seen.push_back(u"put " + name + u"=" + value);
        return hr;
    }
    HRESULT invokeMethod(ScriptCall& call) override {
        seen.push_back(u"call " + std::u16string(kMethods[call.methodIndex]));
        if (call.methodIndex == 2) {
            int32_t a = 0, b = 0, c = 0, again = 0;
            call.getLong(&a);
            call.getLong(&b);
            call.getLong(&again, 2); // an explicit position leaves the sequence alone
            call.getLong(&c);
            // The reads are packed into decimal digits, so one number shows which argument each
            // read got.
            return call.setLong(a * 100 + b * 10 + c + again * 1000);
        }
        return S_OK;
    }
    using CuiScriptObject::getProperty;
    using CuiScriptObject::putProperty;
    std::vector<std::u16string> seen;
};

class Sink final : public IxsAttributes {
public:
    bool addProperty(const OLECHAR* name) override { return note(u"property ", name); }
    bool removeProperty(const OLECHAR*) override { return false; }
    bool addMethod(const OLECHAR* name) override { return note(u"method ", name); }
    bool removeMethod(const OLECHAR*) override { return false; }
    bool addEvent(const OLECHAR* name) override { return note(u"event ", name); }
    bool removeEvent(const OLECHAR*) override { return false; }
    IxsObjectProxy* addObject(const OLECHAR*, IScriptableObject*) override { return nullptr; }
    bool removeObject(const OLECHAR*) override { return false; }
    IxsObjectProxy* addCollection(const OLECHAR*, IScriptableObject*) override { return nullptr; }
    bool removeCollection(const OLECHAR*) override { return false; }
    // note records kind and name, then returns answer, so a test can make the sink refuse a
    // declaration.
    bool note(const char16_t* kind, const OLECHAR* name) {
        declared.push_back(kind + std::u16string(name));
        return answer;
    }
    std::vector<std::u16string> declared;
    bool answer{true};
};

class Listener final : public IEventListener {
public:
    void fire(const OLECHAR* eventName, IEventContext* context) override {
        fired.push_back(eventName);
        // A fired context must be released by the listener; these tests fire with none.
        if (context) {
            context->release();
        }
    }
    std::vector<std::u16string> fired;
};

class Obit final : public IObitRequest {
public:
    explicit Obit(int& count) : m_count(count) {}
    void retired() override {
        ++m_count;
        // An Obit deletes itself when retired, so any request that is never retired must be
        // deleted by the test.
        delete this;
    }

private:
    int& m_count;
};

TEST(ScriptObject, DescribeNameSearchesMethodsThenPropertiesThenEvents) {
    Recorder object;
    Sink sink;
    // "shared" is found among the methods first, so it is declared only as a method.
    EXPECT_TRUE(object.describeName(u"shared", &sink));
    EXPECT_TRUE(object.describeName(u"label", &sink));
    EXPECT_TRUE(object.describeName(u"onChange", &sink));
    EXPECT_FALSE(object.describeName(u"Label", &sink)); // names are compared exactly
    EXPECT_FALSE(object.describeName(u"", &sink));      // the end of a table is no name
    sink.answer = false;
    EXPECT_FALSE(object.describeName(u"show", &sink)); // the sink's answer is passed on
    EXPECT_EQ(sink.declared, (std::vector<std::u16string>{u"method shared", u"property label", u"event onChange",
                                                         u"method show"}));
}

TEST(ScriptObject, InvokeReachesOnlyMethodsOfTheTable) {
    Recorder object;
    // "label" is a property, not a method, so invoke refuses it without reaching invokeMethod.
    EXPECT_EQ(object.invoke(u"label", nullptr), S_FALSE);
    EXPECT_EQ(object.invoke(u"Show", nullptr), S_FALSE);
    EXPECT_TRUE(object.seen.empty());
    EXPECT_EQ(object.invoke(u"show", nullptr), S_OK);
    EXPECT_EQ(object.seen, std::vector<std::u16string>{u"call show"});
}

TEST(ScriptObject, SequentialArgumentsInAMethodCall) {
    Recorder object;
    VARIANT args[3];
    for (int i = 0; i < 3; ++i) {
        // DISPPARAMS holds its arguments last-first, so args[2] is the first argument, 1, and
        // args[0] is the third, 3.
        args[2 - i].vt = VT_I4; // last-first
        args[2 - i].lVal = i + 1;
    }
    DISPPARAMS params{args, nullptr, 3, 0};
    VARIANT result;
    VariantInit(&result);
    CxsMethod method;
    ASSERT_EQ(method.call(u"sum", &object, &params, &result), S_OK);
    // a = 1, b = 2, again (position 2) = 3, c = the third sequential read = 3.
    EXPECT_EQ(result.lVal, 123 + 3000);
}

TEST(ScriptObject, PropertyWriteReadsTheNamedValue) {
    Recorder object;
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"new");
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    CxsProperty property;
    // put hands the value to putProperty, which reads it with getString.
    EXPECT_EQ(property.put(u"label", &object, &params), S_OK);
    EXPECT_EQ(object.seen.back(), u"put label=new");
    VariantClear(&value);
}

TEST(ScriptObject, ListenersFirstMatchOnly) {
    Recorder object;
    Listener first, second;
    object.addListener(u"onChange", &first);
    // Two listeners on one name: fireEvent reaches only the one registered first.
    object.addListener(u"onChange", &second);
    EXPECT_TRUE(object.fireEvent(u"onChange", nullptr));
    EXPECT_EQ(first.fired.size(), 1u);
    EXPECT_TRUE(second.fired.empty());
    // removeListener takes the first registration of the name, whichever listener is given.
    EXPECT_TRUE(object.removeListener(u"onChange", &second));
    EXPECT_TRUE(object.fireEvent(u"onChange", nullptr));
    EXPECT_EQ(second.fired.size(), 1u);
    // No listener is registered on onClick, so nothing is removed and one listener remains.
    EXPECT_FALSE(object.removeListener(u"onClick", &first));
    EXPECT_EQ(object.listenerCount(), 1u);
    // Event names must match exactly; a shorter prefix finds no listener.
    EXPECT_FALSE(object.fireEvent(u"onChang", nullptr));
}

TEST(ScriptObject, EndCallsTheLastObitRequestOnceAfterTheListenersAreGone) {
    int replaced = 0;
    int called = 0;
    auto* first = new Obit(replaced);
    {
        Recorder object;
        Listener listener;
        object.addListener(u"onChange", &listener);
        object.addObitRequest(first);
        object.addObitRequest(new Obit(called)); // replaces the first without telling it
    }
    // Ending the object retired the request left in its single slot exactly once, and never the
    // replaced one.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(replaced, 0);
    // The replaced request was never retired, so it is freed here.
    delete first;
    auto* withdrawn = new Obit(called);
    {
        Recorder object;
        object.addObitRequest(withdrawn);
        object.removeObitRequest(nullptr); // empties the slot whatever is given
    }
    // The count is unchanged: the withdrawn request was not retired when the object ended, so it
    // is deleted here.
    EXPECT_EQ(called, 1);
    delete withdrawn;
}

} // namespace
} // namespace tavui
