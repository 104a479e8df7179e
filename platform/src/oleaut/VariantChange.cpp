// VariantChangeType(Ex): conversions between the automation types the engine and its scripts use.
//
// Rules, as the automation documentation gives them:
// - numbers convert among all integer and real types; reals round to integers half to even; a value
//   outside the target's range (NaN and infinities included) is DISP_E_OVERFLOW;
// - booleans are -1 (true) and 0 (false) as numbers; any non-zero number is true; to text they give
//   "-1"/"0", or "True"/"False" with VARIANT_ALPHABOOL;
// - texts convert to numbers in the invariant locale (blanks around, a sign, digits, one ".", an
//   exponent); an empty or non-numeric text is DISP_E_TYPEMISMATCH; "True"/"False" also convert to bool;
// - numbers convert to text in the invariant locale (reals with 15 significant digits, single-precision
//   ones with 7);
// - empty is 0, "" or false; null converts to nothing but null;
// - an object converts to a scalar through its default value (DISPID_VALUE property get) unless
//   VARIANT_NOVALUEPROP is given; an error value (a missing optional argument) converts to nothing else.
// Currency, dates and decimals only copy to their own type.
#include <oleauto.h>
#include <winnt.h>

#include <tvp/text.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

constexpr int kMaxValueDepth = 8;

locale_t cLocale() {
    static locale_t loc = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return loc;
}

// A scalar read from a variant: an exact integer (signed or unsigned 64-bit) or a real.
struct Number {
    enum Kind { Signed, Unsigned, Real } kind{Signed};
    int64_t s{0};
    uint64_t u{0};
    double r{0};
};

bool isIntegerType(VARTYPE vt) {
    switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

bool isTargetType(VARTYPE vt) {
    return isIntegerType(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_BOOL || vt == VT_BSTR ||
           vt == VT_EMPTY || vt == VT_NULL || vt == VT_DISPATCH || vt == VT_UNKNOWN || vt == VT_ERROR ||
           vt == VT_CY || vt == VT_DATE || vt == VT_DECIMAL;
}

// Parses an invariant-locale number. DISP_E_TYPEMISMATCH for a text that is not one, DISP_E_OVERFLOW for
// one beyond the range of a double. Integer texts that fit 64 bits stay exact.
HRESULT parseNumber(const OLECHAR* text, UINT length, Number& out) {
    size_t begin = 0;
    size_t end = length;
    while (begin < end && tvp::isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && tvp::isSpace(text[end - 1])) {
        --end;
    }
    std::string narrow;
    size_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    size_t digits = 0;
    bool fraction = false;
    bool exponent = false;
    for (; i < end && tvp::isDigit(text[i]); ++i, ++digits) {
        narrow += char(text[i]);
    }
    if (i < end && text[i] == u'.') {
        fraction = true;
        narrow += '.';
        for (++i; i < end && tvp::isDigit(text[i]); ++i, ++digits) {
            narrow += char(text[i]);
        }
    }
    if (digits == 0) {
        return DISP_E_TYPEMISMATCH;
    }
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        exponent = true;
        narrow += 'e';
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            narrow += char(text[i]);
            ++i;
        }
        size_t expDigits = 0;
        for (; i < end && tvp::isDigit(text[i]); ++i, ++expDigits) {
            narrow += char(text[i]);
        }
        if (expDigits == 0) {
            return DISP_E_TYPEMISMATCH;
        }
    }
    if (i != end) {
        return DISP_E_TYPEMISMATCH;
    }
    if (!fraction && !exponent) {
        errno = 0;
        unsigned long long magnitude = std::strtoull(narrow.c_str(), nullptr, 10);
        if (errno == 0) {
            if (!negative) {
                out.kind = Number::Unsigned;
                out.u = magnitude;
                return S_OK;
            }
            if (magnitude <= uint64_t(INT64_MAX) + 1) {
                out.kind = Number::Signed;
                out.s = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
                return S_OK;
            }
        }
    }
    errno = 0;
    double value = strtod_l(narrow.c_str(), nullptr, cLocale());
    if (errno == ERANGE && std::isinf(value)) {
        return DISP_E_OVERFLOW;
    }
    out.kind = Number::Real;
    out.r = negative ? -value : value;
    return S_OK;
}

bool textEquals(const OLECHAR* text, UINT length, const char16_t* word) {
    size_t begin = 0;
    size_t end = length;
    while (begin < end && tvp::isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && tvp::isSpace(text[end - 1])) {
        --end;
    }
    return tvp::equalsIgnoreCase(std::u16string_view(text + begin, end - begin), word);
}

HRESULT signedNumber(int64_t value, Number& out) {
    out.kind = Number::Signed;
    out.s = value;
    return S_OK;
}

HRESULT unsignedNumber(uint64_t value, Number& out) {
    out.kind = Number::Unsigned;
    out.u = value;
    return S_OK;
}

HRESULT realNumber(double value, Number& out) {
    out.kind = Number::Real;
    out.r = value;
    return S_OK;
}

// Reads a numeric, boolean, empty or text source as a number.
HRESULT readNumber(const VARIANT& v, Number& out) {
    switch (v.vt) {
    case VT_EMPTY:
        return signedNumber(0, out);
    case VT_BOOL:
        return signedNumber(v.boolVal ? -1 : 0, out);
    case VT_I1:
        return signedNumber(int8_t(v.cVal), out);
    case VT_I2:
        return signedNumber(v.iVal, out);
    case VT_I4:
        return signedNumber(v.lVal, out);
    case VT_INT:
        return signedNumber(v.intVal, out);
    case VT_I8:
        return signedNumber(v.llVal, out);
    case VT_UI1:
        return unsignedNumber(v.bVal, out);
    case VT_UI2:
        return unsignedNumber(v.uiVal, out);
    case VT_UI4:
        return unsignedNumber(v.ulVal, out);
    case VT_UINT:
        return unsignedNumber(v.uintVal, out);
    case VT_UI8:
        return unsignedNumber(v.ullVal, out);
    case VT_R4:
        return realNumber(v.fltVal, out);
    case VT_R8:
        return realNumber(v.dblVal, out);
    case VT_BSTR:
        if (!v.bstrVal) {
            return DISP_E_TYPEMISMATCH;
        }
        return parseNumber(v.bstrVal, SysStringLen(v.bstrVal), out);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Integer value of a number within [low, high] (as signed) or [0, highUnsigned] (as unsigned).
HRESULT toSigned(const Number& n, int64_t low, int64_t high, int64_t& out) {
    switch (n.kind) {
    case Number::Signed:
        if (n.s < low || n.s > high) {
            return DISP_E_OVERFLOW;
        }
        out = n.s;
        return S_OK;
    case Number::Unsigned:
        if (n.u > uint64_t(high)) {
            return DISP_E_OVERFLOW;
        }
        out = int64_t(n.u);
        return S_OK;
    case Number::Real: {
        if (!std::isfinite(n.r)) {
            return DISP_E_OVERFLOW;
        }
        double rounded = std::nearbyint(n.r);
        if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) {
            return DISP_E_OVERFLOW;
        }
        int64_t value = int64_t(rounded);
        if (value < low || value > high) {
            return DISP_E_OVERFLOW;
        }
        out = value;
        return S_OK;
    }
    }
    return DISP_E_TYPEMISMATCH;
}

HRESULT toUnsigned(const Number& n, uint64_t high, uint64_t& out) {
    switch (n.kind) {
    case Number::Signed:
        if (n.s < 0 || uint64_t(n.s) > high) {
            return DISP_E_OVERFLOW;
        }
        out = uint64_t(n.s);
        return S_OK;
    case Number::Unsigned:
        if (n.u > high) {
            return DISP_E_OVERFLOW;
        }
        out = n.u;
        return S_OK;
    case Number::Real: {
        if (!std::isfinite(n.r)) {
            return DISP_E_OVERFLOW;
        }
        double rounded = std::nearbyint(n.r);
        if (rounded < 0 || rounded >= 18446744073709551616.0) {
            return DISP_E_OVERFLOW;
        }
        uint64_t value = uint64_t(rounded);
        if (value > high) {
            return DISP_E_OVERFLOW;
        }
        out = value;
        return S_OK;
    }
    }
    return DISP_E_TYPEMISMATCH;
}

double toReal(const Number& n) {
    switch (n.kind) {
    case Number::Signed:
        return double(n.s);
    case Number::Unsigned:
        return double(n.u);
    case Number::Real:
        return n.r;
    }
    return 0;
}

std::u16string realText(double value, int precision) {
    if (std::isnan(value)) {
        return u"NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? u"-Infinity" : u"Infinity";
    }
    if (value == 0) {
        return u"0";
    }
    char buffer[64];
    // The C library formats in the thread's locale; switch to the C locale for the invariant form.
    locale_t previous = uselocale(cLocale());
    std::snprintf(buffer, sizeof buffer, "%.*G", precision, value);
    uselocale(previous);
    return tvp::fromAscii(buffer);
}

HRESULT makeText(const std::u16string& text, VARIANT& out) {
    BSTR bstr = SysAllocStringLen(text.data(), UINT(text.size()));
    if (!bstr) {
        return E_OUTOFMEMORY;
    }
    out.vt = VT_BSTR;
    out.bstrVal = bstr;
    return S_OK;
}

HRESULT toText(const VARIANT& v, USHORT flags, VARIANT& out) {
    switch (v.vt) {
    case VT_EMPTY:
        return makeText(u"", out);
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL) {
            return makeText(v.boolVal ? u"True" : u"False", out);
        }
        return makeText(v.boolVal ? u"-1" : u"0", out);
    case VT_R4:
        return makeText(realText(v.fltVal, 7), out);
    case VT_R8:
        return makeText(realText(v.dblVal, 15), out);
    default: {
        Number n;
        HRESULT hr = readNumber(v, n);
        if (FAILED(hr)) {
            return hr;
        }
        char buffer[32];
        if (n.kind == Number::Unsigned) {
            std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(n.u));
        } else {
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n.s));
        }
        return makeText(tvp::fromAscii(buffer), out);
    }
    }
}

HRESULT toBool(const VARIANT& v, VARIANT& out) {
    out.vt = VT_BOOL;
    if (v.vt == VT_BSTR && v.bstrVal) {
        UINT length = SysStringLen(v.bstrVal);
        if (textEquals(v.bstrVal, length, u"true") || textEquals(v.bstrVal, length, u"#TRUE#")) {
            out.boolVal = VARIANT_TRUE;
            return S_OK;
        }
        if (textEquals(v.bstrVal, length, u"false") || textEquals(v.bstrVal, length, u"#FALSE#")) {
            out.boolVal = VARIANT_FALSE;
            return S_OK;
        }
    }
    Number n;
    HRESULT hr = readNumber(v, n);
    if (FAILED(hr)) {
        out.vt = VT_EMPTY;
        return hr;
    }
    bool value = n.kind == Number::Signed ? n.s != 0 : n.kind == Number::Unsigned ? n.u != 0 : n.r != 0;
    // NaN compares unequal to 0 and so counts as true, like any other value that is not zero.
    out.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT toNumber(const VARIANT& v, VARTYPE vt, VARIANT& out) {
    // Booleans keep their bit pattern in unsigned targets (true is all bits set), as documented.
    if (v.vt == VT_BOOL && v.boolVal) {
        switch (vt) {
        case VT_UI1:
            out.vt = vt;
            out.bVal = 0xFF;
            return S_OK;
        case VT_UI2:
            out.vt = vt;
            out.uiVal = 0xFFFF;
            return S_OK;
        case VT_UI4:
        case VT_UINT:
            out.vt = vt;
            out.ulVal = 0xFFFFFFFFu;
            return S_OK;
        case VT_UI8:
            out.vt = vt;
            out.ullVal = UINT64_MAX;
            return S_OK;
        default:
            break;
        }
    }
    Number n;
    HRESULT hr = readNumber(v, n);
    if (FAILED(hr)) {
        return hr;
    }
    int64_t s = 0;
    uint64_t u = 0;
    switch (vt) {
    case VT_I1:
        hr = toSigned(n, INT8_MIN, INT8_MAX, s);
        out.cVal = CHAR(s);
        break;
    case VT_I2:
        hr = toSigned(n, INT16_MIN, INT16_MAX, s);
        out.iVal = SHORT(s);
        break;
    case VT_I4:
        hr = toSigned(n, INT32_MIN, INT32_MAX, s);
        out.lVal = LONG(s);
        break;
    case VT_INT:
        hr = toSigned(n, INT32_MIN, INT32_MAX, s);
        out.intVal = INT(s);
        break;
    case VT_I8:
        hr = toSigned(n, INT64_MIN, INT64_MAX, s);
        out.llVal = s;
        break;
    case VT_UI1:
        hr = toUnsigned(n, UINT8_MAX, u);
        out.bVal = BYTE(u);
        break;
    case VT_UI2:
        hr = toUnsigned(n, UINT16_MAX, u);
        out.uiVal = USHORT(u);
        break;
    case VT_UI4:
        hr = toUnsigned(n, UINT32_MAX, u);
        out.ulVal = ULONG(u);
        break;
    case VT_UINT:
        hr = toUnsigned(n, UINT32_MAX, u);
        out.uintVal = UINT(u);
        break;
    case VT_UI8:
        hr = toUnsigned(n, UINT64_MAX, u);
        out.ullVal = u;
        break;
    case VT_R8:
        out.dblVal = toReal(n);
        break;
    case VT_R4: {
        double value = toReal(n);
        if (std::isfinite(value) && std::fabs(value) > double(FLT_MAX)) {
            hr = DISP_E_OVERFLOW;
        }
        out.fltVal = float(value);
        break;
    }
    default:
        hr = DISP_E_TYPEMISMATCH;
        break;
    }
    if (FAILED(hr)) {
        out.llVal = 0;
        return hr;
    }
    out.vt = vt;
    return S_OK;
}

HRESULT convert(const VARIANT& v, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out, int depth);

// The default value of an object: its DISPID_VALUE property, read without arguments.
HRESULT convertObject(IUnknown* object, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out, int depth) {
    if (!object || (flags & VARIANT_NOVALUEPROP) || depth >= kMaxValueDepth) {
        return DISP_E_TYPEMISMATCH;
    }
    IDispatch* dispatch = nullptr;
    if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch) {
        return DISP_E_TYPEMISMATCH;
    }
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT hr =
        dispatch->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    dispatch->Release();
    if (FAILED(hr)) {
        VariantClear(&value);
        return DISP_E_TYPEMISMATCH;
    }
    VARIANT plain;
    VariantInit(&plain);
    hr = VariantCopyInd(&plain, &value);
    VariantClear(&value);
    if (SUCCEEDED(hr)) {
        hr = convert(plain, lcid, flags, vt, out, depth + 1);
    }
    VariantClear(&plain);
    return hr;
}

HRESULT convert(const VARIANT& v, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out, int depth) {
    if (v.vt == vt) {
        return VariantCopy(&out, &v);
    }
    if (v.vt == VT_NULL || vt == VT_NULL) {
        return DISP_E_TYPEMISMATCH;
    }
    if (vt == VT_EMPTY) {
        return S_OK;
    }
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (v.vt == VT_EMPTY) {
            out.vt = vt;
            out.punkVal = nullptr;
            return S_OK;
        }
        if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) {
            return DISP_E_TYPEMISMATCH;
        }
        out.vt = vt;
        out.punkVal = nullptr;
        if (!v.punkVal) {
            return S_OK;
        }
        void* result = nullptr;
        if (FAILED(v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &result))) {
            out.vt = VT_EMPTY;
            return DISP_E_TYPEMISMATCH;
        }
        out.punkVal = static_cast<IUnknown*>(result);
        return S_OK;
    }
    if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
        return convertObject(v.punkVal, lcid, flags, vt, out, depth);
    }
    switch (vt) {
    case VT_BSTR:
        return toText(v, flags, out);
    case VT_BOOL:
        return toBool(v, out);
    case VT_ERROR:
    case VT_CY:
    case VT_DATE:
    case VT_DECIMAL:
        return DISP_E_TYPEMISMATCH;
    default:
        return toNumber(v, vt, out);
    }
}

} // namespace

extern "C" HRESULT STDAPICALLTYPE VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc,
                                                      LCID lcid, USHORT wFlags, VARTYPE vt) {
    if (!pvargDest || !pvarSrc) {
        return E_INVALIDARG;
    }
    if (!isTargetType(vt)) {
        return DISP_E_BADVARTYPE;
    }
    // Work on a dereferenced copy, so that source and destination may be the same variant and a
    // failed conversion leaves the destination as it was.
    VARIANT source;
    VariantInit(&source);
    HRESULT hr = VariantCopyInd(&source, pvarSrc);
    if (FAILED(hr)) {
        return hr;
    }
    VARIANT result;
    VariantInit(&result);
    hr = convert(source, lcid, wFlags, vt, result, 0);
    VariantClear(&source);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *pvargDest = result;
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc,
                                                    USHORT wFlags, VARTYPE vt) {
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
