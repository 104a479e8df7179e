// The conversion table of VariantChangeType: the values a script or the engine can produce, to every
// type the engine asks for.
#include <oleauto.h>

#include <tvp/text.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Each row's source is a recipe rather than a VARIANT. The lambdas capture only plain values or a
// string literal pointer. Each run therefore builds a fresh variant, including a newly allocated
// BSTR, and the parameter tables themselves own no memory.
struct Source {
    // make receives a variant already set to VT_EMPTY by makeVariant, and only sets vt and the
    // matching union member.
    std::function<void(VARIANT&)> make;
    // name is a short type label, printed in failure messages and used by caseName to build each
    // generated test name.
    const char* name;
};

// VariantInit runs before make, so empty() can leave the variant untouched and still yield a valid
// VT_EMPTY value. The caller owns the result and must VariantClear it, because text() sources
// allocate.
VARIANT makeVariant(const Source& source) {
    VARIANT v;
    VariantInit(&v);
    source.make(v);
    return v;
}

Source i4(LONG value) {
    return {[value](VARIANT& v) {
                v.vt = VT_I4;
                v.lVal = value;
            },
            "I4"};
}
Source i8(LONGLONG value) {
    return {[value](VARIANT& v) {
                v.vt = VT_I8;
                v.llVal = value;
            },
            "I8"};
}
Source ui8(ULONGLONG value) {
    return {[value](VARIANT& v) {
                v.vt = VT_UI8;
                v.ullVal = value;
            },
            "UI8"};
}
Source r8(double value) {
    return {[value](VARIANT& v) {
                v.vt = VT_R8;
                v.dblVal = value;
            },
            "R8"};
}
Source r4(float value) {
    return {[value](VARIANT& v) {
                v.vt = VT_R4;
                v.fltVal = value;
            },
            "R4"};
}
Source boolean(bool value) {
    return {[value](VARIANT& v) {
                v.vt = VT_BOOL;
                v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
            },
            "BOOL"};
}
Source text(const char16_t* value) {
    return {[value](VARIANT& v) {
                v.vt = VT_BSTR;
                // A new BSTR is allocated on every make call. The test body frees it with
                // VariantClear(&source), so running a case twice never shares a string.
                v.bstrVal = SysAllocString(value);
            },
            "BSTR"};
}
Source empty() {
    return {[](VARIANT&) {}, "EMPTY"};
}
Source null() {
    return {[](VARIANT& v) { v.vt = VT_NULL; }, "NULL"};
}
Source missing() {
    return {[](VARIANT& v) {
                // VT_ERROR holding DISP_E_PARAMNOTFOUND is the automation form of an omitted
                // optional argument, labelled "ERROR" in test names.
                v.vt = VT_ERROR;
                v.scode = DISP_E_PARAMNOTFOUND;
            },
            "ERROR"};
}

// The expected result: a failure code, or a value described by its type and text form.
struct Expected {
    // S_OK marks a success row. For a failure row, the body never reads vt or value.
    HRESULT hr;
    VARTYPE vt;
    std::u16string value; // the converted value as VariantChangeType(..., VT_BSTR) would show it
    double real{0};       // for real targets, compared numerically
};

// vt and value are placeholders here. The test body compares them only when the call succeeded.
Expected fails(HRESULT hr) {
    return {hr, VT_EMPTY, u""};
}
Expected gives(VARTYPE vt, std::u16string value) {
    return {S_OK, vt, std::move(value)};
}
// value stays empty because the body chooses a numeric comparison from the result's vt (R4 or R8),
// not from which helper built the row. For example, givesReal(VT_R8, 0.0) for boolean(false) is
// checked as the double 0.0.
Expected givesReal(VARTYPE vt, double value) {
    return {S_OK, vt, u"", value};
}

// Turns an integer, bool or string result into text, so that one string comparison covers all
// non-real targets. A type not listed here yields "?".
std::u16string showInteger(const VARIANT& v) {
    switch (v.vt) {
    case VT_I1:
        return tvp::toU16(int8_t(v.cVal));
    case VT_UI1:
        return tvp::toU16(v.bVal);
    case VT_I2:
        return tvp::toU16(v.iVal);
    case VT_UI2:
        return tvp::toU16(v.uiVal);
    case VT_I4:
        return tvp::toU16(v.lVal);
    case VT_UI4:
        return tvp::toU16(v.ulVal);
    case VT_INT:
        return tvp::toU16(v.intVal);
    case VT_UINT:
        return tvp::toU16(v.uintVal);
    case VT_I8:
        return tvp::toU16(v.llVal);
    case VT_UI8:
        return tvp::fromAscii(std::to_string(v.ullVal));
    case VT_BOOL:
        // boolVal is printed raw, so VARIANT_TRUE shows as "-1" and VARIANT_FALSE as "0". That is
        // why every VT_BOOL expectation reads u"-1" or u"0".
        return tvp::toU16(v.boolVal);
    case VT_BSTR:
        // The length comes from SysStringLen rather than a terminator, so an empty BSTR reads as
        // u"" and embedded nulls are kept.
        return std::u16string(v.bstrVal, SysStringLen(v.bstrVal));
    default:
        // "?" matches no expectation in the tables, so an unexpected result type fails the
        // comparison instead of passing silently.
        return u"?";
    }
}

// One row of the table: the value to convert, the type requested and the outcome expected.
struct Case {
    Source source;
    VARTYPE target;
    Expected expected;
};

class ConversionTable : public ::testing::TestWithParam<Case> {};

TEST_P(ConversionTable, ConvertsAsDocumented) {
    const Case& c = GetParam();
    VARIANT source = makeVariant(c.source);
    VARIANT result;
    VariantInit(&result);
    // dwFlags is 0, so booleans become numeric text ("-1"/"0"). The AlphaBoolGivesWords test
    // covers the word form.
    HRESULT hr = VariantChangeType(&result, &source, 0, c.target);
    // target is printed as its numeric VARTYPE, the same number caseName puts in the test name.
    EXPECT_EQ(hr, c.expected.hr) << c.source.name << " -> " << c.target;
    // Values are compared only when the call succeeded with the expected code. Any other outcome,
    // including an unexpected success, falls to the branch that expects an untouched destination.
    if (SUCCEEDED(hr) && hr == c.expected.hr) {
        EXPECT_EQ(result.vt, c.expected.vt);
        if (result.vt == VT_R8 || result.vt == VT_R4) {
            // A VT_R4 result is widened to double. The R4 expectations (0.5 and NaN) are exact in
            // float, so EXPECT_DOUBLE_EQ still holds after widening.
            double value = result.vt == VT_R8 ? result.dblVal : result.fltVal;
            // NaN never compares equal to itself, so a NaN expectation is checked with isnan
            // instead.
            if (std::isnan(c.expected.real)) {
                EXPECT_TRUE(std::isnan(value));
            } else {
                EXPECT_DOUBLE_EQ(value, c.expected.real);
            }
        } else {
            EXPECT_EQ(tvp::toUtf8(showInteger(result)), tvp::toUtf8(c.expected.value));
        }
    } else {
        // A failed conversion leaves the destination as it was.
        EXPECT_EQ(result.vt, VT_EMPTY);
    }
    // result may own a BSTR produced by the conversion, and source owns the BSTR that text()
    // allocated. Both must be cleared.
    VariantClear(&result);
    VariantClear(&source);
}

// The index prefix keeps names unique when rows share a source type and target. For example, the
// first two Numbers rows both convert I4 to VT_UI1 (17) and become "0_I4_to_17" and "1_I4_to_17".
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::to_string(info.index) + "_" + info.param.source.name + "_to_" +
           std::to_string(info.param.target);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Rounding is half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Likewise 254.5f gives 254,
// while 255.5f rounds to 256, which is past UI1's 255 and so overflows.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ConversionTable,
    ::testing::Values(
        // Integers among themselves, with range checks.
        Case{i4(255), VT_UI1, gives(VT_UI1, u"255")}, Case{i4(256), VT_UI1, fails(DISP_E_OVERFLOW)},
        Case{i4(-1), VT_UI1, fails(DISP_E_OVERFLOW)}, Case{i4(-129), VT_I1, fails(DISP_E_OVERFLOW)},
        Case{i4(-32768), VT_I2, gives(VT_I2, u"-32768")}, Case{i4(40000), VT_I2, fails(DISP_E_OVERFLOW)},
        Case{i4(-1), VT_UI4, fails(DISP_E_OVERFLOW)}, Case{i8(4294967296LL), VT_I4, fails(DISP_E_OVERFLOW)},
        Case{i8(4294967295LL), VT_UI4, gives(VT_UI4, u"4294967295")},
        Case{ui8(UINT64_MAX), VT_I8, fails(DISP_E_OVERFLOW)},
        Case{i8(INT64_MIN), VT_BSTR, gives(VT_BSTR, u"-9223372036854775808")},
        Case{ui8(UINT64_MAX), VT_BSTR, gives(VT_BSTR, u"18446744073709551615")},
        Case{i4(7), VT_INT, gives(VT_INT, u"7")}, Case{i4(7), VT_UINT, gives(VT_UINT, u"7")},
        // Reals to integers: half to even; out of range, NaN and infinities overflow.
        Case{r8(2.5), VT_I4, gives(VT_I4, u"2")}, Case{r8(3.5), VT_I4, gives(VT_I4, u"4")},
        Case{r8(-2.5), VT_I4, gives(VT_I4, u"-2")}, Case{r8(1.4999), VT_I2, gives(VT_I2, u"1")},
        Case{r8(-0.4), VT_UI4, gives(VT_UI4, u"0")},
        Case{r8(2147483647.4), VT_I4, gives(VT_I4, u"2147483647")},
        Case{r8(2147483648.0), VT_I4, fails(DISP_E_OVERFLOW)}, Case{r8(1e300), VT_I8, fails(DISP_E_OVERFLOW)},
        Case{r8(kNaN), VT_I4, fails(DISP_E_OVERFLOW)}, Case{r8(kInf), VT_I4, fails(DISP_E_OVERFLOW)},
        Case{r8(-kInf), VT_UI8, fails(DISP_E_OVERFLOW)}, Case{r4(254.5f), VT_UI1, gives(VT_UI1, u"254")},
        Case{r4(255.5f), VT_UI1, fails(DISP_E_OVERFLOW)},
        // Reals among themselves.
        Case{r8(1e300), VT_R4, fails(DISP_E_OVERFLOW)}, Case{r8(0.5), VT_R4, givesReal(VT_R4, 0.5)},
        Case{r8(kNaN), VT_R4, givesReal(VT_R4, kNaN)},
        Case{i8(1LL << 53), VT_R8, givesReal(VT_R8, 9007199254740992.0)},
        // Numbers to text in the invariant form.
        Case{i4(5), VT_BSTR, gives(VT_BSTR, u"5")}, Case{r8(0.1), VT_BSTR, gives(VT_BSTR, u"0.1")},
        Case{r8(2.5), VT_BSTR, gives(VT_BSTR, u"2.5")}, Case{r8(-0.0), VT_BSTR, gives(VT_BSTR, u"0")},
        Case{r8(1e20), VT_BSTR, gives(VT_BSTR, u"1E+20")},
        Case{r8(1.0 / 3), VT_BSTR, gives(VT_BSTR, u"0.333333333333333")},
        Case{r4(0.1f), VT_BSTR, gives(VT_BSTR, u"0.1")}, Case{r8(kNaN), VT_BSTR, gives(VT_BSTR, u"NaN")},
        Case{r8(-kInf), VT_BSTR, gives(VT_BSTR, u"-Infinity")}),
    caseName);

// Text is trimmed of surrounding spaces and may carry a sign, a fraction or an exponent. "1e3"
// gives 1000 and "2.5" rounds to 2. "1e400" overflows while "1e-400" becomes 0. Empty or blank
// text, trailing letters, a comma decimal, "NaN", "1e" and a lone "-" are all type mismatches.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConversionTable,
    ::testing::Values(
        Case{text(u"2"), VT_I4, gives(VT_I4, u"2")}, Case{text(u"  -42 "), VT_I2, gives(VT_I2, u"-42")},
        Case{text(u"+7"), VT_UI1, gives(VT_UI1, u"7")}, Case{text(u"2.5"), VT_I4, gives(VT_I4, u"2")},
        Case{text(u"1e3"), VT_I4, gives(VT_I4, u"1000")}, Case{text(u"-1"), VT_UI4, fails(DISP_E_OVERFLOW)},
        Case{text(u"9223372036854775807"), VT_I8, gives(VT_I8, u"9223372036854775807")},
        Case{text(u"9223372036854775808"), VT_I8, fails(DISP_E_OVERFLOW)},
        Case{text(u"18446744073709551615"), VT_UI8, gives(VT_UI8, u"18446744073709551615")},
        Case{text(u"4294967296"), VT_I4, fails(DISP_E_OVERFLOW)},
        Case{text(u"1e400"), VT_R8, fails(DISP_E_OVERFLOW)},
        Case{text(u"1e-400"), VT_R8, givesReal(VT_R8, 0.0)}, Case{text(u".5"), VT_R8, givesReal(VT_R8, 0.5)},
        Case{text(u""), VT_I4, fails(DISP_E_TYPEMISMATCH)},
        Case{text(u"   "), VT_R8, fails(DISP_E_TYPEMISMATCH)},
        Case{text(u"abc"), VT_I4, fails(DISP_E_TYPEMISMATCH)},
        Case{text(u"12abc"), VT_I4, fails(DISP_E_TYPEMISMATCH)},
        Case{text(u"1,5"), VT_R8, fails(DISP_E_TYPEMISMATCH)},
        Case{text(u"NaN"), VT_R8, fails(DISP_E_TYPEMISMATCH)},
        Case{text(u"1e"), VT_R8, fails(DISP_E_TYPEMISMATCH)},
        Case{text(u"-"), VT_I4, fails(DISP_E_TYPEMISMATCH)}, Case{text(u"x"), VT_BSTR, gives(VT_BSTR, u"x")}),
    caseName);

// True is -1, so it becomes 255 in VT_UI1 and "-1" in text, and any nonzero number, NaN included,
// becomes true. EMPTY converts to zero or an empty string, while NULL and a missing argument
// convert to nothing. A VT_BYREF target and an unknown VARTYPE give DISP_E_BADVARTYPE, whereas
// NULL, DISPATCH and ERROR targets give a mismatch.
INSTANTIATE_TEST_SUITE_P(
    BooleansEmptyNull, ConversionTable,
    ::testing::Values(
        Case{boolean(true), VT_I4, gives(VT_I4, u"-1")}, Case{boolean(false), VT_R8, givesReal(VT_R8, 0.0)},
        Case{boolean(true), VT_UI1, gives(VT_UI1, u"255")},
        Case{boolean(true), VT_BSTR, gives(VT_BSTR, u"-1")},
        Case{boolean(false), VT_BSTR, gives(VT_BSTR, u"0")}, Case{i4(2), VT_BOOL, gives(VT_BOOL, u"-1")},
        Case{r8(0.0), VT_BOOL, gives(VT_BOOL, u"0")}, Case{r8(kNaN), VT_BOOL, gives(VT_BOOL, u"-1")},
        Case{text(u"True"), VT_BOOL, gives(VT_BOOL, u"-1")},
        Case{text(u" false "), VT_BOOL, gives(VT_BOOL, u"0")},
        Case{text(u"0"), VT_BOOL, gives(VT_BOOL, u"0")},
        Case{text(u"yes"), VT_BOOL, fails(DISP_E_TYPEMISMATCH)}, Case{empty(), VT_I4, gives(VT_I4, u"0")},
        Case{empty(), VT_BSTR, gives(VT_BSTR, u"")}, Case{empty(), VT_BOOL, gives(VT_BOOL, u"0")},
        Case{empty(), VT_R8, givesReal(VT_R8, 0.0)}, Case{null(), VT_I4, fails(DISP_E_TYPEMISMATCH)},
        Case{null(), VT_BSTR, fails(DISP_E_TYPEMISMATCH)}, Case{null(), VT_BOOL, fails(DISP_E_TYPEMISMATCH)},
        Case{missing(), VT_I4, fails(DISP_E_TYPEMISMATCH)},
        Case{missing(), VT_BSTR, fails(DISP_E_TYPEMISMATCH)},
        Case{i4(1), VT_NULL, fails(DISP_E_TYPEMISMATCH)},
        Case{i4(1), VT_DISPATCH, fails(DISP_E_TYPEMISMATCH)},
        Case{text(u"1"), VT_ERROR, fails(DISP_E_TYPEMISMATCH)},
        Case{i4(1), VARTYPE(0x7FF), fails(DISP_E_BADVARTYPE)},
        Case{i4(1), VARTYPE(VT_I4 | VT_BYREF), fails(DISP_E_BADVARTYPE)}),
    caseName);

TEST(VariantChangeType, AlphaBoolGivesWords) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    // Source and destination are the same variant. VARIANT_ALPHABOOL asks for the word form
    // instead of "-1".
    ASSERT_EQ(VariantChangeType(&v, &v, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(v.bstrVal), u"True");
    VariantClear(&v);
}

TEST(VariantChangeType, InPlaceConversionFreesTheOldValue) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"17");
    // Converting in place replaces the BSTR "17" in v with the VT_I4 value 17.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 17);
    // A failing in-place conversion leaves the value untouched.
    v.vt = VT_BSTR;
    // After the first conversion, v holds an I4 and owns no string, so a new BSTR can be stored
    // directly.
    v.bstrVal = SysAllocString(u"seven");
    EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(v.bstrVal), u"seven");
    VariantClear(&v);
}

// ref points at a local LONG, and variantRef points at another VARIANT that holds a BSTR. Only out
// and inner are cleared at the end, because the by-reference variants do not own what they point
// to.
TEST(VariantChangeType, ByReferenceSourcesAreFollowed) {
    LONG number = 12;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &number;
    VARIANT inner;
    VariantInit(&inner);
    inner.vt = VT_BSTR;
    inner.bstrVal = SysAllocString(u"3.25");
    VARIANT variantRef;
    VariantInit(&variantRef);
    variantRef.vt = VT_VARIANT | VT_BYREF;
    variantRef.pvarVal = &inner;

    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(out.bstrVal), u"12");
    // out still holds the BSTR "12" from the first call when it is reused as the destination here.
    ASSERT_EQ(VariantChangeType(&out, &variantRef, 0, VT_R8), S_OK);
    // 3.25 is exact in binary, so a plain == comparison is enough.
    EXPECT_EQ(out.dblVal, 3.25);
    VariantClear(&out);
    VariantClear(&inner);
}

TEST(VariantChangeType, IgnoresTheNumericLocale) {
    // numericLocale returns the previous setting, which is restored at the end. Under this locale,
    // "2.5" must still be written and read with a point.
    const char* previous = tvp::numericLocale("German");
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = 2.5;
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(v.bstrVal), u"2.5");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_R8), S_OK);
    EXPECT_EQ(v.dblVal, 2.5);
    tvp::numericLocale(previous);
}

} // namespace
