// Host objects in script: reads, writes, calls, expandos, enumeration, collections, identity.
#include "HostModel.h"

#include <algorithm>

using namespace jstest;

namespace {

// Counts log entries that begin with prefix, because rfind from position 0 can match only at the
// start; "invoke 23 1 2/0" counts for prefix "invoke".
int countEntries(TestObject& o, const std::string& prefix) {
    return static_cast<int>(std::count_if(o.log().begin(), o.log().end(),
                                          [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

} // namespace

// Besides what the script sees, the host-side member value and the call log are checked after the
// script has finished.
TEST(JScriptHostObjects, PropertiesReadAndWriteThroughTheMemberTable) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        expect(W.value).toBe(1);
        expect(W.label).toBe('w1');
        expect(W.isEnabled).toBe(true);
        W.value = 42;
        W.label = 'L2';
        W.isEnabled = false;
        expect(W.value).toBe(42);
        expect(W.label).toBe('L2');
        expect(W.isEnabled).toBe(false);
        // Names are case-sensitive: another case is not the member.
        expect(W.Value).toBe(undefined);
        expect('value' in W).toBe(true);
        expect('VALUE' in W).toBe(false);
        expect(typeof W).toBe('object');
    )");
    // The script's write of 42 must be visible in W's own member table from the host side.
    EXPECT_EQ(m.w1->value(u"value").lVal, 42);
    // Every lookup is case-sensitive, and a write carries the value as the named DISPID_PROPERTYPUT
    // argument with DISPATCH_PROPERTYPUT (4).
    for (const std::string& e : m.w1->log()) {
        if (e.rfind("GetDispID", 0) == 0) {
            // Only the last character of each GetDispID entry is checked; any ending other than
            // '1' or '3' fails and prints the entry.
            EXPECT_TRUE(e.back() == '1' || e.back() == '3') << e;
        }
    }
    // The log must contain this exact put entry somewhere; other invokes may appear around it.
    EXPECT_NE(std::find(m.w1->log().begin(), m.w1->log().end(), "invoke 20 4 0/1"), m.w1->log().end());
}

TEST(JScriptHostObjects, MethodCallIsOneMethodInvokeAndMethodsAreValues) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        expect(W.add(2, 3)).toBe(5);
        var f = W.add;
        expect(f(4, 5)).toBe(9);
        expect(W.add === W.add).toBe(true);
        expect(typeof W.add).toBe('function');
        // A method value stored on the host comes back callable (the host's own method object).
        W.h = W.add;
        expect(W.h(2, 2)).toBe(4);
    )");
    m.w1->log().clear();
    f.parse(u"W.add(1, 1);", 50);
    // The name was resolved before and keeps its identifier: one DISPATCH_METHOD call with two
    // arguments, no name lookup and no property read.
    EXPECT_EQ(countEntries(*m.w1, "GetDispID add"), 0);
    EXPECT_EQ(countEntries(*m.w1, "invoke"), 1);
    EXPECT_EQ(countEntries(*m.w1, "invoke 23 1 2/0"), 1) << m.w1->log().back();

    // A name is looked up once, however often it is used after.
    m.w1->log().clear();
    // The block makes four property accesses, a put, two gets and another put, while the in test
    // needs no invoke, so the test expects one name lookup and four invokes.
    f.parse(u"W.fresh = 1; W.fresh = W.fresh + W.fresh; 'fresh' in W;", 51);
    EXPECT_EQ(countEntries(*m.w1, "GetDispID fresh"), 1);
    EXPECT_EQ(countEntries(*m.w1, "invoke"), 4);
}

TEST(JScriptHostObjects, ExpandosAndDelete) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        W.myValue = 5;
        expect(W.myValue).toBe(5);
        expect('myValue' in W).toBe(true);
        delete W.myValue;
        // Deleted: the name resolves afresh and is unknown, so it reads as undefined.
        expect(W.myValue).toBe(undefined);
        expect('myValue' in W).toBe(false);
        W.myValue = 6;
        expect(W.myValue).toBe(6);
        var o = { a: 1 };
        W.data = o;
        expect(W.data === o).toBe(true);
        W.f = function () { return this; };
        expect(W.f() === W).toBe(true);
        W.g = function (x) { return this.value + x; };
        expect(W.g(10)).toBe(11);
    )");
    // Object values are written with DISPATCH_PROPERTYPUT too (never PUTREF, 8).
    for (const std::string& e : m.w1->log()) {
        if (e.rfind("invoke", 0) == 0) {
            // Each entry starts with "invoke " (7 characters), so find(' ', 7) finds the space
            // after the first field and the next two characters are the flags field and a space;
            // for "invoke 20 4 0/1" they are "4 ", which passes.
            EXPECT_NE(e.substr(e.find(' ', 7) + 1, 2), "8 ") << e;
        }
    }
    // Engine code that invokes the stored function gets `this` bound to the object (DISPID_THIS).
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(m.w1->invokeMember(u"f", &result), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    IUnknown* identity = nullptr;
    // COM identity is compared through IUnknown, because other interface pointers of one object
    // may differ.
    result.pdispVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    EXPECT_EQ(identity, static_cast<IUnknown*>(static_cast<IDispatchEx*>(m.w1.get())));
    identity->Release();
    VariantClear(&result);
}

// Property-like members come out in insertion order, with expandos after the built-in ones; a
// deleted expando drops out and methods such as add never appear.
TEST(JScriptHostObjects, ForInListsPropertyLikeMembersOnly) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        W.foo = 1;
        W.bar = 2;
        var names = [];
        for (var k in W) names.push(k);
        expect(names.join(',')).toBe('value,label,isEnabled,foo,bar');
        delete W.foo;
        names = [];
        for (var k in W) names.push(k);
        expect(names.join(',')).toBe('value,label,isEnabled,bar');
        names = [];
        for (var k in C) names.push(k);
        expect(names.join(',')).toBe('_newEnum,item,count');
    )");
}

// C is both a collection and callable: calling it, or its item method, takes a name or a 1-based
// position, and an unknown key gives null from Find and an error from item.
TEST(JScriptHostObjects, CollectionsAndCallableObjects) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        expect(C.count).toBe(2);
        expect(C.item(2) === C.item('w2')).toBe(true);
        expect(C(1) === W).toBe(true);
        expect(C('w1') === W).toBe(true);
        // A string is a name, an integral number a position.
        expect(C.Find('2')).toBe(null);
        expect(C.item(2.0).label).toBe('w2');
        expect(C.Find('nope')).toBe(null);
        // A child collection called through its parent's member reaches its item.
        expect(DocProp.controls(2).label).toBe('w2');
        expect(DocProp.controls === C).toBe(true);
        expect(typeof C).toBe('function');
        expect(function () { new C(); }).toThrow("Object doesn't support this action");
        expect(function () { C.item(7); }).toThrow("Object doesn't support this property or method");
    )");
}

// Walks the collection in element order with a script Enumerator, then checks past-the-end,
// moveFirst, and the errors raised for objects that are not collections.
TEST(JScriptHostObjects, EnumeratorWalksNewEnum) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        var labels = [];
        for (var e = new Enumerator(C); !e.atEnd(); e.moveNext()) labels.push(e.item().label);
        expect(labels.join(',')).toBe('w1,w2');
        expect(e.item()).toBe(undefined);
        e.moveFirst();
        expect(e.item() === W).toBe(true);
        expect(new Enumerator().atEnd()).toBe(true);
        expect(function () { new Enumerator({}); }).toThrow('Object is not a collection');
        expect(function () { new Enumerator(W); }).toThrow('Object is not a collection');
        expect(function () { new ActiveXObject('Scripting.FileSystemObject'); }).toThrow("Automation server can't create object");
    )");
}

// P has only IDispatch, so reads, writes, method values, calls to the object itself and delete
// must all work without IDispatchEx; delete is refused and evaluates to false.
TEST(JScriptHostObjects, PlainDispatchWorksWithoutDispatchEx) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        expect(P.value).toBe(7);
        P.value = 9;
        expect(P.value).toBe(9);
        expect(P.twice(4)).toBe(8);
        var t = P.twice;
        expect(t(5)).toBe(10);
        expect(P()).toBe('plain');
        expect(P.missing).toBe(undefined);
        expect(delete P.value).toBe(false);
    )");
    // The script's last write must land in the host object's own field.
    EXPECT_EQ(m.plain->value, 9);
}

// Objects that cross between host and script keep one identity: an item stays the same after 2000
// extra fetches and a garbage collection, and a script function passed to the host returns as
// itself.
TEST(JScriptHostObjects, IdentityBothWays) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        expect(C.item('w1') === W).toBe(true);
        var keep = [];
        for (var i = 0; i < 2000; i++) keep.push(C.item(2));
        Duktape.gc();
        expect(C.item(2) === keep[0]).toBe(true);
        function handler() {}
        W.AddEventHandler('onClick', handler);
        W.AddEventHandler('onClick', handler);
        W.RemoveEventHandler('onClick', handler);
        expect(W.echo(handler) === handler).toBe(true);
    )");
    // The same function crossed three times as the same pointer: one record, count 2 - 1.
    EXPECT_EQ(m.w1->handlerRecords(u"onClick"), 1);
}

// A handler receives source, context and event name, with this bound to the object given at
// registration or to the global object when none is given, and it can call back into the host
// while the event is firing.
TEST(JScriptHostObjects, HandlersGetThisAndNestedCallsWork) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        var seen = [];
        function onClick(source, context, name) {
            seen.push(name + ':' + (source === W) + ':' + (context === null) + ':' + (this === DocProp));
            // Nested: back into the host from inside the event.
            seen.push(W.add(1, 2));
        }
        W.AddEventHandler('onClick', onClick, DocProp);
        expect(W.fireClick()).toBe(0);
        expect(seen.join('|')).toBe('onClick:true:true:true|3');
        var global = this;
        W.AddEventHandler('onClick', function () { seen.push(this === global); });
        seen = [];
        W.fireClick();
        expect(seen.join('|')).toBe('onClick:true:true:true|3|true');
        expect(W.callBack(function (x) { return x * 2; }, 21)).toBe(42);
    )");
}
