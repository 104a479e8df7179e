// BSTR, the VARIANT life cycle, objects in variants and DispGetParam.
#include <oleauto.h>

#include "harness/CountedDispatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A dispatch object with a default value (DISPID_VALUE property get) and a reference count.
class ValueObject : public harness::CountedDispatch {
public:
    explicit ValueObject(LONG value) : m_value(value) {}
    // Only a property get of DISPID_VALUE with no arguments and a result slot is answered; every
    // other call gets DISP_E_MEMBERNOTFOUND. This is the value the conversions reach through the
    // object.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || params->cArgs || !result) {
            return DISP_E_MEMBERNOTFOUND;
        }
        result->vt = VT_I4;
        result->lVal = m_value;
        return S_OK;
    }

private:
    LONG m_value;
};

TEST(Bstr, KeepsLengthsAndEmbeddedZeros) {
    // A null source gives a null BSTR, and the length functions treat null as empty.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);

    const char16_t text[] = {u'a', 0, u'b'};
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    // All three units are kept, the embedded zero included, and the byte length is 2 per unit: 6.
    EXPECT_EQ(SysStringByteLen(s), 6u);
    EXPECT_EQ(s[1], 0);
    // s[3] can be read because one terminator follows the stated length.
    EXPECT_EQ(s[3], 0) << "terminated after its length";

    // Reallocation may take its text from the string it replaces.
    ASSERT_TRUE(SysReAllocStringLen(&s, s + 2, 1));
    EXPECT_EQ(std::u16string(s), u"b");
    ASSERT_TRUE(SysReAllocString(&s, u"longer text"));
    EXPECT_EQ(SysStringLen(s), 11u);
    SysFreeString(s);

    BSTR bytes = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    // Three bytes round down to one whole UTF-16 unit, while the byte length keeps 3. The
    // terminator after byte 3 lets the data read as the narrow string "abc".
    EXPECT_EQ(SysStringLen(bytes), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes)), "abc");
    SysFreeString(bytes);

    // A null source with a length allocates four units without copying any text.
    BSTR blank = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(blank), 4u);
    SysFreeString(blank);
    SysFreeString(nullptr);
    // 0xFFFFFFF0 units cannot be sized in bytes, so the allocation returns null.
    EXPECT_EQ(SysAllocStringLen(u"x", 0xFFFFFFF0u), nullptr) << "an impossible length fails cleanly";
}

TEST(Variant, CopyAndClearManageReferencesAndStrings) {
    ValueObject object(1);
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_DISPATCH;
    a.pdispVal = &object;
    object.AddRef();
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // One reference from the AddRef for a and one from VariantCopy for b give 3, so the object
    // starts at 1.
    EXPECT_EQ(object.refs, 3u);
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(VariantClear(&b), S_OK);
    // Each VariantClear releases once and resets the variant to VT_EMPTY.
    EXPECT_EQ(object.refs, 1u);
    EXPECT_EQ(b.vt, VT_EMPTY);

    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(u"text");
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // VariantCopy duplicates the string rather than sharing the pointer, so each variant frees its
    // own.
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(std::u16string(b.bstrVal), u"text");
    EXPECT_EQ(VariantCopy(&a, &a), S_OK) << "copying onto itself keeps the value";
    EXPECT_EQ(std::u16string(a.bstrVal), u"text");
    VariantClear(&a);
    VariantClear(&b);

    VARIANT bad;
    VariantInit(&bad);
    // 0x7FF is no valid VARTYPE, so both clearing and copying fail with DISP_E_BADVARTYPE.
    bad.vt = 0x7FF;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&b, &bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, CopyIndDereferences) {
    BSTR text = SysAllocString(u"by reference");
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &text;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
    EXPECT_EQ(out.vt, VT_BSTR);
    // VariantCopyInd follows the reference and copies the string it points to, so out owns a
    // separate BSTR.
    EXPECT_NE(out.bstrVal, text);
    EXPECT_EQ(std::u16string(out.bstrVal), u"by reference");
    // Clearing a by-reference variant does not free what it points at.
    EXPECT_EQ(VariantClear(&ref), S_OK);
    EXPECT_EQ(std::u16string(text), u"by reference");
    VariantClear(&out);
    SysFreeString(text);

    // After the clear, ref is VT_EMPTY, so it is reused. A by-reference variant with a null
    // pointer gives E_INVALIDARG.
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = nullptr;
    EXPECT_EQ(VariantCopyInd(&out, &ref), E_INVALIDARG);
}

TEST(Variant, ObjectsConvertThroughTheirDefaultValue) {
    ValueObject object(42);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = &object;
    VARIANT out;
    VariantInit(&out);
    // Converting to a string calls the object's default property get: 42 becomes "42".
    ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(out.bstrVal), u"42");
    VariantClear(&out);
    // VARIANT_NOVALUEPROP stops that lookup, so an object cannot become VT_I4.
    EXPECT_EQ(VariantChangeType(&out, &v, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
    // VT_UNKNOWN gives the same object with a reference added; VariantClear releases it, and refs
    // returns to 1.
    ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(out.punkVal, static_cast<IUnknown*>(&object));
    VariantClear(&out);
    EXPECT_EQ(object.refs, 1u);

    v.pdispVal = nullptr;
    // A null dispatch has no default value to convert, while VT_EMPTY converts to VT_DISPATCH as a
    // null pointer.
    EXPECT_EQ(VariantChangeType(&out, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
    VARIANT nothing;
    VariantInit(&nothing);
    ASSERT_EQ(VariantChangeType(&out, &nothing, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(out.vt, VT_DISPATCH);
    EXPECT_EQ(out.pdispVal, nullptr);
}

// Arguments as a script engine passes them: positional ones last first, named ones in front.
struct Call {
    // rgvarg holds positional arguments in reverse order: args[0] is the last. named lists
    // DISPID_PROPERTYPUT for property-put calls.
    VARIANT args[3];
    DISPID named[1] = {DISPID_PROPERTYPUT};
    DISPPARAMS params{};
    // Each slot starts VT_EMPTY, so the destructor's VariantClear frees only what a test stored,
    // such as a BSTR.
    Call() {
        for (auto& arg : args) {
            VariantInit(&arg);
        }
    }
    ~Call() {
        for (auto& arg : args) {
            VariantClear(&arg);
        }
    }
};

TEST(DispGetParam, TakesPositionalArgumentsInCallOrder) {
    Call call;
    call.args[0].vt = VT_BSTR; // third argument
    call.args[0].bstrVal = SysAllocString(u"x");
    call.args[1].vt = VT_R8; // second
    call.args[1].dblVal = 2.0;
    call.args[2].vt = VT_I4; // first
    call.args[2].lVal = 1;
    call.params = {call.args, nullptr, 3, 0};

    VARIANT out;
    UINT argError = 99;
    // Position 0 is rgvarg[cArgs - 1], here args[2], and its I4 1 is coerced to "1". Position 1 is
    // args[1], and 2.0 becomes 2.
    ASSERT_EQ(DispGetParam(&call.params, 0, VT_BSTR, &out, &argError), S_OK);
    EXPECT_EQ(std::u16string(out.bstrVal), u"1");
    VariantClear(&out);
    ASSERT_EQ(DispGetParam(&call.params, 1, VT_I4, &out, &argError), S_OK);
    EXPECT_EQ(out.lVal, 2);
    // Position 3 is beyond cArgs, so it is not found. Position 2 is args[0], whose "x" cannot
    // become VT_I4, so argError is set to 0, its index in rgvarg.
    EXPECT_EQ(DispGetParam(&call.params, 3, VT_I4, &out, &argError), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(DispGetParam(&call.params, 2, VT_I4, &out, &argError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u) << "the failing argument's index in rgvarg";
    EXPECT_EQ(DispGetParam(nullptr, 0, VT_I4, &out, &argError), E_INVALIDARG);
}

TEST(DispGetParam, NamedArgumentWithThePositionWins) {
    Call call;
    call.args[0].vt = VT_I4; // named 0
    call.args[0].lVal = 10;
    call.args[1].vt = VT_I4; // positional, the first
    call.args[1].lVal = 20;
    DISPID named[1] = {0};
    call.params = {call.args, named, 2, 1};
    VARIANT out;
    // args[0] is named with DISPID 0, so position 0 takes it, 10, instead of the positional 20.
    ASSERT_EQ(DispGetParam(&call.params, 0, VT_I4, &out, nullptr), S_OK);
    EXPECT_EQ(out.lVal, 10);

    // A property put's value is the named DISPID_PROPERTYPUT argument, not position 0.
    call.params = {call.args, call.named, 1, 1};
    // The one argument here is named DISPID_PROPERTYPUT, so no positional argument is left for
    // position 0.
    EXPECT_EQ(DispGetParam(&call.params, 0, VT_I4, &out, nullptr), DISP_E_PARAMNOTFOUND);

    // Two named arguments cannot fit among one argument in all, so the structure is rejected with
    // E_INVALIDARG.
    DISPPARAMS inconsistent{call.args, nullptr, 1, 2};
    EXPECT_EQ(DispGetParam(&inconsistent, 0, VT_I4, &out, nullptr), E_INVALIDARG);
}

} // namespace

namespace {

TEST(Variant, CopyKeepsAnOddByteLength) {
    VARIANT a;
    VariantInit(&a);
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocStringByteLen("abc", 3);
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // The copy keeps the odd byte length of 3, rather than rounding it to whole units.
    EXPECT_EQ(SysStringByteLen(b.bstrVal), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.bstrVal)), "abc");
    VariantClear(&a);
    VariantClear(&b);
}

} // namespace
