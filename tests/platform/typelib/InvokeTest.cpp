// ITypeInfo::Invoke against an object that implements IElementCollection: argument conversion,
// optional and missing arguments, invocation kinds, results and failures.
#include <ZorOV.h>

#include <oleauto.h>

#include <tvp/ComPtr.h>
#include <tvp/text.h>

#include <gtest/gtest.h>

#include "harness/CountedDispatch.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using tvp::ComPtr;

// Expanded from TAVUI_BINARY_DIR at compile time, so the test reads the type library that the
// build generated.
const std::u16string kTlbPath = tvp::fromUtf8(TAVUI_BINARY_DIR "/generated/ZorOV.tlb");

// A plain dispatch object standing for an element.
class Element : public harness::CountedDispatch {};

// The collection under test: records what its typed members receive and answers as the bridge's
// element collections do.
class Collection final : public IElementCollection {
public:
    // The type info is the only source of member descriptions here: GetTypeInfo hands it out, and
    // GetIDsOfNames and Invoke pass it to DispGetIDsOfNames and DispInvoke.
    explicit Collection(ITypeInfo* info) : m_info(info) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        // Each of the five identities is answered with the same IElementCollection pointer and an
        // added reference; any other IID nulls the out pointer before failing.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, IID_IDispatchEx) || IsEqualIID(riid, IID_IHostObject) ||
            IsEqualIID(riid, IID_IElementCollection)) {
            *out = static_cast<IElementCollection*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Release only decrements and never destroys; the fixture's unique_ptr owns the object.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 1;
        return S_OK;
    }
    // Index and locale are ignored: the single type info is returned with a reference added for
    // the caller.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
        *out = m_info.get();
        m_info->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return DispGetIDsOfNames(m_info.get(), names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* excep, UINT* argError) override {
        // DispInvoke is given the IElementCollection pointer and calls through its vtable as the
        // type info describes it; argument conversion, defaults for left-out optionals and most
        // error codes the tests expect come from DispInvoke, while a member's own result is passed
        // back.
        return DispInvoke(static_cast<IElementCollection*>(this), m_info.get(), id, flags, params, result,
                          excep, argError);
    }
    // Dynamic members are the bridge's business, not this test's.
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

    HRESULT STDMETHODCALLTYPE get_name(BSTR* out) override {
        *out = SysAllocString(u"panels");
        return S_OK;
    }
    // Records what arrived so tests can check how each argument was converted; the pointers are
    // kept without a reference, so tests compare them only as addresses. A null handler is
    // recorded and then refused with E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE AddEventHandler(BSTR name, IDispatch* handler, IDispatch* self) override {
        lastName = name ? name : u"";
        lastHandler = handler;
        lastThis = self;
        return handler ? S_OK : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE RemoveEventHandler(BSTR, IDispatch*, IDispatch*) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE get_type(BSTR* out) override {
        *out = SysAllocString(u"ElementCollection");
        return S_OK;
    }
    // Strings are looked up by name; anything else is converted to a 1-based position. Example:
    // num(1.0) converts to 1 and answers elements[0], the fixture's first; with two elements, 0 or
    // 3 give DISP_E_MEMBERNOTFOUND.
    HRESULT STDMETHODCALLTYPE get_item(VARIANT arg, IDispatch** out) override {
        *out = nullptr;
        // Recorded before any check, so a failing call still shows what DispInvoke passed, such as
        // VT_ERROR for a left-out optional argument.
        lastArgType = arg.vt;
        if (arg.vt == VT_BSTR) {
            // A linear scan in position order; if names repeated, the first match would win.
            for (auto& [name, element] : elements) {
                if (name == arg.bstrVal) {
                    *out = element;
                    element->AddRef();
                    return S_OK;
                }
            }
            return DISP_E_MEMBERNOTFOUND;
        }
        VARIANT position;
        VariantInit(&position);
        // A VT_ERROR argument cannot become VT_I4 and its failure is returned as is; the tests
        // expect DISP_E_TYPEMISMATCH here. position holds a plain VT_I4 on success, so it needs no
        // clearing.
        HRESULT hr = VariantChangeType(&position, &arg, 0, VT_I4);
        if (FAILED(hr)) {
            return hr;
        }
        // The size_t cast happens only after the lower-bound check has passed, so a negative
        // position never wraps into a large index.
        if (position.lVal < 1 || size_t(position.lVal) > elements.size()) {
            return DISP_E_MEMBERNOTFOUND;
        }
        *out = elements[size_t(position.lVal) - 1].second;
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_count(LONG* out) override {
        *out = LONG(elements.size());
        return S_OK;
    }
    // Same lookup as item, but a name or position that is not found becomes an ordinary S_FALSE
    // with *out null; every other failure passes through unchanged.
    HRESULT STDMETHODCALLTYPE Find(VARIANT arg, IDispatch** out) override {
        HRESULT hr = get_item(arg, out);
        return hr == DISP_E_MEMBERNOTFOUND ? S_FALSE : hr;
    }
    HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }

    // Starts at 1, the reference held by the fixture's unique_ptr.
    ULONG refs{1};
    // Name and element pairs in position order; the list holds no references, and get_item adds
    // one only to the element it returns.
    std::vector<std::pair<std::u16string, IDispatch*>> elements;
    std::u16string lastName;
    IDispatch* lastHandler{nullptr};
    IDispatch* lastThis{nullptr};
    // VT_ILLEGAL until get_item first runs, so a test can tell whether the member was reached at
    // all.
    VARTYPE lastArgType{VT_ILLEGAL};

private:
    ComPtr<ITypeInfo> m_info;
};

class Invoke : public ::testing::Test {
protected:
    void SetUp() override {
        ComPtr<ITypeLib> library;
        // A failed ASSERT in SetUp stops the test before the collection is built, so test bodies
        // may assume it exists.
        ASSERT_EQ(LoadTypeLib(kTlbPath.c_str(), library.put()), S_OK);
        ASSERT_EQ(library->GetTypeInfoOfGuid(IID_IElementCollection, info.put()), S_OK);
        collection = std::make_unique<Collection>(info.get());
        // The elements are the fixture's own members, declared after collection, so both outlive
        // it.
        collection->elements = {{u"x", &first}, {u"y", &second}};
    }
    // The collection goes first; then each element must be back at a count of 1, which fails the
    // test if any result holding an element was not cleared.
    void TearDown() override {
        collection.reset();
        EXPECT_EQ(first.refs, 1u);
        EXPECT_EQ(second.refs, 1u);
    }
    // Calls with the arguments in call order (stored last-first as a script engine does).
    HRESULT call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                 UINT* argError = nullptr) {
        // DISPPARAMS keeps arguments last-first, so {a, b} becomes stored[0] = b and stored[1] =
        // a; any index DispInvoke writes to argError counts in this stored order.
        std::vector<VARIANT> stored(args.rbegin(), args.rend());
        // No named arguments; an empty call passes a null array with count 0, the consistent
        // pairing that ITypeInfo::Invoke accepts.
        DISPPARAMS params{stored.empty() ? nullptr : stored.data(), nullptr, UINT(stored.size()), 0};
        // Goes through Collection::Invoke and so through DispInvoke, as an IDispatch client would.
        HRESULT hr = collection->Invoke(id, IID_NULL, 0x400, flags, &params, result, nullptr, argError);
        // The call owns its arguments: clearing frees the BSTRs made by str() and releases the
        // references obj() added, so tests never clean up their inputs.
        for (auto& arg : stored) {
            VariantClear(&arg);
        }
        return hr;
    }
    static VARIANT str(const char16_t* s) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(s);
        return v;
    }
    static VARIANT num(double d) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_R8;
        v.dblVal = d;
        return v;
    }
    // The reference added here belongs to the VARIANT and is released when call() clears it; a
    // null pointer gives a VT_DISPATCH holding null with nothing to release.
    static VARIANT obj(IDispatch* d) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_DISPATCH;
        v.pdispVal = d;
        if (d) {
            d->AddRef();
        }
        return v;
    }

    ComPtr<ITypeInfo> info;
    std::unique_ptr<Collection> collection;
    Element first;
    Element second;
};

TEST_F(Invoke, PropertyGetsReturnTheirValues) {
    VARIANT result;
    VariantInit(&result);
    // DISPID 10 is count, so the two fixture elements give VT_I4 2.
    ASSERT_EQ(call(10, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 2);
    // Inherited members answer through the interface that declares them.
    ASSERT_EQ(call(4, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"ElementCollection");
    // Property get combined with method, as a script engine sends for a bare property read, still
    // reaches the property get for DISPID 1, name.
    ASSERT_EQ(call(1, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result), S_OK);
    EXPECT_EQ(std::u16string(result.bstrVal), u"panels");
    VariantClear(&result);
    // No result place: the value is released, not leaked.
    EXPECT_EQ(call(4, DISPATCH_PROPERTYGET, {}, nullptr), S_OK);
}

TEST_F(Invoke, AParameterisedPropertyGetAnswersAMethodCall) {
    VARIANT result;
    VariantInit(&result);
    // DISPID_VALUE is item; "y" is found by name and answers the second element, with a reference
    // that VariantClear then gives back.
    ASSERT_EQ(call(DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {str(u"y")}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_DISPATCH);
    EXPECT_EQ(result.pdispVal, &second);
    VariantClear(&result);
    // The VT_R8 1.0 reaches item's VARIANT parameter unchanged and is converted inside get_item to
    // position 1, the first element.
    ASSERT_EQ(call(DISPID_VALUE, DISPATCH_PROPERTYGET, {num(1.0)}, &result), S_OK);
    EXPECT_EQ(result.pdispVal, &first);
    VariantClear(&result);
    // A method call alone does not reach a property get.
    EXPECT_EQ(call(DISPID_VALUE, DISPATCH_METHOD, {str(u"y")}, &result), DISP_E_MEMBERNOTFOUND);
    // The member's own failure comes back unchanged.
    EXPECT_EQ(call(DISPID_VALUE, DISPATCH_PROPERTYGET, {str(u"missing")}, &result), DISP_E_MEMBERNOTFOUND);
    // The failed call left result as the VariantClear above set it.
    EXPECT_EQ(result.vt, VT_EMPTY);
    // DISPID 11 is Find, which reports the same miss as S_FALSE.
    EXPECT_EQ(call(11, DISPATCH_METHOD, {str(u"missing")}, &result), S_FALSE);
}

TEST_F(Invoke, MissingOptionalArgumentsArriveAsParamNotFound) {
    VARIANT result;
    VariantInit(&result);
    // With no argument, item's optional VARIANT arrives as VT_ERROR, which get_item cannot turn
    // into a position.
    EXPECT_EQ(call(DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &result), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(collection->lastArgType, VT_ERROR);
    // An explicit "missing" marker counts as missing too.
    VARIANT marker;
    VariantInit(&marker);
    marker.vt = VT_ERROR;
    // A VT_ERROR holds no resource, so the clear inside call() has nothing to free.
    marker.scode = DISP_E_PARAMNOTFOUND;
    EXPECT_EQ(call(DISPID_VALUE, DISPATCH_PROPERTYGET, {marker}, &result), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(collection->lastArgType, VT_ERROR);

    // An optional interface pointer that is not given is null.
    Element handler;
    // DISPID 2 is AddEventHandler: name, handler and an optional this, of which only two are given
    // here.
    ASSERT_EQ(call(2, DISPATCH_METHOD, {str(u"onChange"), obj(&handler)}, nullptr), S_OK);
    EXPECT_EQ(collection->lastName, u"onChange");
    EXPECT_EQ(collection->lastHandler, &handler);
    EXPECT_EQ(collection->lastThis, nullptr);
    ASSERT_EQ(call(2, DISPATCH_METHOD, {str(u"onChange"), obj(&handler), obj(&first)}, nullptr), S_OK);
    EXPECT_EQ(collection->lastThis, &first);
    // Both obj() references were released by call(), and the member kept none.
    EXPECT_EQ(handler.refs, 1u);

    // Required arguments may not be left out.
    EXPECT_EQ(call(11, DISPATCH_METHOD, {}, &result), DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(call(2, DISPATCH_METHOD, {str(u"onChange")}, nullptr), DISP_E_PARAMNOTOPTIONAL);
}

TEST_F(Invoke, ArgumentsAreConvertedToTheirDeclaredTypes) {
    Element handler;
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 5;
    // An integer 5 for the BSTR name parameter is converted to the text "5".
    ASSERT_EQ(call(2, DISPATCH_METHOD, {number, obj(&handler)}, nullptr), S_OK);
    EXPECT_EQ(collection->lastName, u"5");

    // 99 is a sentinel, so the check below shows that DispInvoke wrote the index.
    UINT argError = 99;
    EXPECT_EQ(call(2, DISPATCH_METHOD, {str(u"onChange"), str(u"not an object")}, nullptr, &argError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u) << "the second of two arguments is stored first";
    // Four arguments for a three-parameter method are refused as a count mismatch; obj(nullptr)
    // added no reference, and handler's reference is still given back by call().
    EXPECT_EQ(call(2, DISPATCH_METHOD, {str(u"a"), obj(&handler), obj(nullptr), num(1)}, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(handler.refs, 1u);
}

TEST_F(Invoke, RefusesWhatCannotBeCalled) {
    VARIANT result;
    VariantInit(&result);
    // 77 is not a member of the description.
    EXPECT_EQ(call(77, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
    // The base interfaces' own functions are in the description but not callable through it.
    EXPECT_EQ(call(0x60000001, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
    // count has only a property get, so a put on DISPID 10 finds no member.
    EXPECT_EQ(call(10, DISPATCH_PROPERTYPUT, {num(3)}, &result), DISP_E_MEMBERNOTFOUND);

    DISPPARAMS params{nullptr, nullptr, 0, 0};
    // ITypeInfo::Invoke called directly refuses a null instance, null DISPPARAMS, and a count of 1
    // with no argument array, each with E_INVALIDARG.
    EXPECT_EQ(info->Invoke(nullptr, 10, DISPATCH_PROPERTYGET, &params, &result, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(info->Invoke(static_cast<IElementCollection*>(collection.get()), 10, DISPATCH_PROPERTYGET,
                           nullptr, &result, nullptr, nullptr),
              E_INVALIDARG);
    DISPPARAMS inconsistent{nullptr, nullptr, 1, 0};
    EXPECT_EQ(info->Invoke(static_cast<IElementCollection*>(collection.get()), 10, DISPATCH_PROPERTYGET,
                           &inconsistent, &result, nullptr, nullptr),
              E_INVALIDARG);
    // Named arguments address parameters by position.
    VARIANT arg = str(u"x");
    // Named DISPID 0 is the position of Find's only parameter, so "x" reaches it and answers the
    // first element.
    DISPID named[1] = {0};
    DISPPARAMS byName{&arg, named, 1, 1};
    ASSERT_EQ(info->Invoke(static_cast<IElementCollection*>(collection.get()), 11, DISPATCH_METHOD, &byName,
                           &result, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(result.pdispVal, &first);
    VariantClear(&result);
    // There is no parameter 5; argError reports 0, the index of the offending entry in the named
    // array.
    named[0] = 5;
    UINT argError = 99;
    EXPECT_EQ(info->Invoke(static_cast<IElementCollection*>(collection.get()), 11, DISPATCH_METHOD, &byName,
                           &result, nullptr, &argError),
              DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(argError, 0u);
    // Made by str() but never passed through call(), so it is cleared here.
    VariantClear(&arg);
}

} // namespace
