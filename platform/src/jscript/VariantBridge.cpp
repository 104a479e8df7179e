/*
 * Converts values between automation VARIANTs and Duktape and builds the DISPPARAMS of IDispatch
 * calls. VariantBridge::push follows VT_BYREF chains to a bounded depth and maps numbers, dates,
 * strings and COM objects onto the script stack. toVariant goes the other way: a host object
 * returns its own dispatch, an opaque object its IUnknown, and any other object a
 * ScriptObjectDispatch. DispatchArguments fills its VARIANTs through toVariant and clears them
 * when destroyed. A failed conversion throws a script error through ScriptRuntime::throwError.
 */
#include "VariantBridge.h"

#include "Cesu8.h"
#include "ErrorTexts.h"
#include "HostObject.h"
#include "ScriptObjectDispatch.h"
#include "ScriptRuntime.h"

#include <oleauto.h>

#include <cmath>
#include <limits>

namespace tvp::js {

namespace {

// Days between the automation epoch (1899-12-30) and the script epoch (1970-01-01).
constexpr double kDateEpochDays = 25569.0;
constexpr double kMsPerDay = 86400000.0;
// A VT_BYREF chain that points at itself must not recurse forever.
constexpr int kMaxIndirection = 8;

// An automation date counts days, with the time of day as the fraction; 25569.5 gives (25569.5 -
// 25569) * 86400000 = 43200000 ms, noon of the script epoch, passed to new Date(ms).
void pushDate(duk_context* ctx, double automationDate) {
    duk_get_global_string(ctx, "Date");
    duk_push_number(ctx, (automationDate - kDateEpochDays) * kMsPerDay);
    duk_new(ctx, 1);
}

// The value a reference points at, as a plain variant of the same type (not VT_VARIANT, which the
// caller follows itself); false for a type that has no script form.
bool dereference(const VARIANT& v, VARIANT& plain) {
    // The field is copied as is: for VT_BSTR, VT_DISPATCH and VT_UNKNOWN the plain variant borrows
    // the pointer, with no AddRef or string copy, so it is never cleared.
    plain.vt = static_cast<VARTYPE>(v.vt & ~VT_BYREF);
    switch (plain.vt) {
    case VT_I1:
        plain.cVal = *v.pcVal;
        break;
    case VT_UI1:
        plain.bVal = *v.pbVal;
        break;
    case VT_I2:
        plain.iVal = *v.piVal;
        break;
    case VT_UI2:
        plain.uiVal = *v.puiVal;
        break;
    case VT_I4:
        plain.lVal = *v.plVal;
        break;
    case VT_UI4:
        plain.ulVal = *v.pulVal;
        break;
    case VT_INT:
        plain.intVal = *v.pintVal;
        break;
    case VT_UINT:
        plain.uintVal = *v.puintVal;
        break;
    case VT_I8:
        plain.llVal = *v.pllVal;
        break;
    case VT_UI8:
        plain.ullVal = *v.pullVal;
        break;
    case VT_R4:
        plain.fltVal = *v.pfltVal;
        break;
    case VT_R8:
        plain.dblVal = *v.pdblVal;
        break;
    case VT_CY:
        plain.cyVal = *v.pcyVal;
        break;
    case VT_DATE:
        plain.date = *v.pdate;
        break;
    case VT_BOOL:
        plain.boolVal = *v.pboolVal;
        break;
    case VT_ERROR:
        plain.scode = *v.pscode;
        break;
    case VT_BSTR:
        plain.bstrVal = *v.pbstrVal;
        break;
    case VT_DISPATCH:
        plain.pdispVal = *v.ppdispVal;
        break;
    case VT_UNKNOWN:
        plain.punkVal = *v.ppunkVal;
        break;
    // VT_VARIANT, VT_DECIMAL, arrays and any other referenced type land here.
    default:
        return false;
    }
    return true;
}

// Numbers of every width as script numbers; false for any other type.
bool pushNumber(duk_context* ctx, const VARIANT& v) {
    switch (v.vt) {
    case VT_I1:
        duk_push_number(ctx, v.cVal);
        return true;
    case VT_UI1:
        duk_push_number(ctx, v.bVal);
        return true;
    case VT_I2:
        duk_push_number(ctx, v.iVal);
        return true;
    case VT_UI2:
        duk_push_number(ctx, v.uiVal);
        return true;
    case VT_I4:
        duk_push_number(ctx, v.lVal);
        return true;
    case VT_UI4:
        duk_push_number(ctx, v.ulVal);
        return true;
    case VT_INT:
        duk_push_number(ctx, v.intVal);
        return true;
    case VT_UINT:
        duk_push_number(ctx, v.uintVal);
        return true;
    case VT_I8:
        // 64-bit integers beyond 2^53 lose precision as doubles: 2^53 + 1 becomes 2^53.
        duk_push_number(ctx, static_cast<double>(v.llVal));
        return true;
    case VT_UI8:
        duk_push_number(ctx, static_cast<double>(v.ullVal));
        return true;
    case VT_R4:
        duk_push_number(ctx, v.fltVal);
        return true;
    case VT_R8:
        duk_push_number(ctx, v.dblVal);
        return true;
    case VT_CY:
        // Currency is an integer scaled by 10000: int64 12345 becomes 1.2345.
        duk_push_number(ctx, static_cast<double>(v.cyVal.int64) / 10000.0);
        return true;
    default:
        return false;
    }
}

// An object: null for a null pointer, a host object for anything that answers IDispatch, else an
// opaque object.
void pushObject(ScriptRuntime& rt, IUnknown* object, bool isDispatch) {
    if (!object) {
        duk_push_null(rt.ctx());
        return;
    }
    if (isDispatch) {
        rt.pushDispatch(static_cast<IDispatch*>(object));
        return;
    }
    // A VT_UNKNOWN that also answers IDispatch becomes a full host object; the ComPtr holds only
    // the reference QueryInterface added.
    ComPtr<IDispatch> dispatch;
    if (SUCCEEDED(object->QueryInterface(IID_IDispatch, dispatch.putVoid())) && dispatch) {
        rt.pushDispatch(dispatch.get());
    } else {
        rt.pushUnknown(object);
    }
}

void pushValue(ScriptRuntime& rt, const VARIANT& v, int depth) {
    duk_context* ctx = rt.ctx();
    if (v.vt & VT_BYREF) {
        // The outer value is depth 0, so at most eight references are followed; a ninth, or a null
        // reference, throws the unsupported-type error.
        if (!v.byref || depth >= kMaxIndirection) {
            rt.throwError(errnum::kUnsupportedType, hostFailureText(DISP_E_BADVARTYPE));
        }
        // The referenced VARIANT may itself be a reference, so it goes through pushValue again
        // with the depth raised.
        if (v.vt == (VT_VARIANT | VT_BYREF)) {
            pushValue(rt, *v.pvarVal, depth + 1);
            return;
        }
        // Not initialised: dereference sets both vt and the one field that is read.
        VARIANT plain;
        if (!dereference(v, plain)) {
            rt.throwError(errnum::kUnsupportedType, hostFailureText(DISP_E_BADVARTYPE));
        }
        pushValue(rt, plain, depth + 1);
        return;
    }
    if (pushNumber(ctx, v)) {
        return;
    }
    switch (v.vt) {
    case VT_EMPTY:
        duk_push_undefined(ctx);
        return;
    case VT_NULL:
        duk_push_null(ctx);
        return;
    case VT_DATE:
        pushDate(ctx, v.date);
        return;
    case VT_BOOL:
        duk_push_boolean(ctx, v.boolVal != VARIANT_FALSE);
        return;
    case VT_ERROR:
        // DISP_E_PARAMNOTFOUND is the automation mark of an omitted optional argument, so script
        // sees undefined; any other code goes as its signed number.
        if (v.scode == DISP_E_PARAMNOTFOUND) {
            duk_push_undefined(ctx);
        } else {
            duk_push_number(ctx, v.scode);
        }
        return;
    case VT_BSTR:
        // A null BSTR is the empty string; the length comes from SysStringLen, so embedded null
        // characters are kept.
        pushString(ctx,
                   std::u16string_view(v.bstrVal ? v.bstrVal : u"", v.bstrVal ? SysStringLen(v.bstrVal) : 0));
        return;
    case VT_DISPATCH:
        pushObject(rt, v.pdispVal, true);
        return;
    case VT_UNKNOWN:
        pushObject(rt, v.punkVal, false);
        return;
    case VT_DECIMAL: {
        VARIANT real;
        VariantInit(&real);
        // Decimals are converted to a double through VariantChangeType; the VT_R8 result holds no
        // resources, so it is not cleared.
        if (FAILED(VariantChangeType(&real, &v, 0, VT_R8))) {
            rt.throwError(errnum::kUnsupportedType, hostFailureText(DISP_E_BADVARTYPE));
        }
        duk_push_number(ctx, real.dblVal);
        return;
    }
    default:
        rt.throwError(errnum::kUnsupportedType, hostFailureText(DISP_E_BADVARTYPE));
    }
}

} // namespace

void VariantBridge::push(ScriptRuntime& rt, const VARIANT& value) {
    pushValue(rt, value, 0);
}

void VariantBridge::toVariant(ScriptRuntime& rt, duk_idx_t index, VARIANT* out) {
    duk_context* ctx = rt.ctx();
    // Normalised because the property reads below push values, which would shift a negative index.
    index = duk_normalize_index(ctx, index);
    switch (duk_get_type(ctx, index)) {
    // An index past the stack top reads as a missing value, like undefined.
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED:
        out->vt = VT_EMPTY;
        return;
    case DUK_TYPE_NULL:
        out->vt = VT_NULL;
        return;
    case DUK_TYPE_BOOLEAN:
        out->vt = VT_BOOL;
        out->boolVal = duk_get_boolean(ctx, index) ? VARIANT_TRUE : VARIANT_FALSE;
        return;
    case DUK_TYPE_NUMBER: {
        const double d = duk_get_number(ctx, index);
        // A whole number in range goes as VT_I4 (negative zero stays a double); the test by conversion
        // spares a call per argument.
        if (d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max() &&
            static_cast<double>(static_cast<int32_t>(d)) == d && !(d == 0 && std::signbit(d))) {
            // 3 goes as VT_I4 3; 3.5, 2147483648, -0 and NaN (all comparisons false) go as VT_R8.
            out->vt = VT_I4;
            out->lVal = static_cast<LONG>(d);
        } else {
            out->vt = VT_R8;
            out->dblVal = d;
        }
        return;
    }
    case DUK_TYPE_STRING: {
        const std::u16string text = getString(ctx, index);
        // The caller owns the new BSTR through `out`.
        BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!s) {
            rt.throwError(errnum::kOutOfMemory, u"Out of memory");
        }
        out->vt = VT_BSTR;
        out->bstrVal = s;
        return;
    }
    case DUK_TYPE_OBJECT:
    case DUK_TYPE_LIGHTFUNC:
    case DUK_TYPE_BUFFER:
        break;
    default:
        // Symbols and pointers have no automation form.
        rt.throwError(DISP_E_TYPEMISMATCH, hostFailureText(DISP_E_TYPEMISMATCH));
    }

    // A host object goes back as its own dispatch.
    if (duk_is_object(ctx, index)) {
        // duk_get_prop_literal pushes a value whether or not the key exists, so each branch pops
        // exactly once to keep the stack balanced.
        if (duk_get_prop_literal(ctx, index, TVJS_KEY_HOST_OBJECT)) {
            auto* host = static_cast<HostObject*>(duk_get_pointer(ctx, -1));
            duk_pop(ctx);
            // When the record or its dispatch is null, the value falls on to the checks below.
            if (host) {
                IDispatch* dispatch = HostObject::dispatchOf(host);
                if (dispatch) {
                    // The AddRef gives `out` its own reference.
                    dispatch->AddRef();
                    out->vt = VT_DISPATCH;
                    out->pdispVal = dispatch;
                    return;
                }
            }
        } else {
            duk_pop(ctx);
        }
        // Objects made by pushUnknown carry their IUnknown here and go back as VT_UNKNOWN with a
        // new reference.
        if (duk_get_prop_literal(ctx, index, TVJS_KEY_UNKNOWN)) {
            auto* unknown = static_cast<IUnknown*>(duk_get_pointer(ctx, -1));
            duk_pop(ctx);
            if (unknown) {
                unknown->AddRef();
                out->vt = VT_UNKNOWN;
                out->punkVal = unknown;
                return;
            }
        } else {
            duk_pop(ctx);
        }
        // A member taken as a value (obj.method) goes back as the host's own answer to reading that
        // member, when it gives one; otherwise as a script function like any other.
        if (HostObject::memberValue(rt, index, out)) {
            return;
        }
    }
    // scriptDispatchFor already answers with a new reference, so no AddRef here.
    out->vt = VT_DISPATCH;
    out->pdispVal = rt.scriptDispatchFor(index);
}

DispatchArguments::~DispatchArguments() {
    // The storage is chosen by the same test reserve uses; only variants that hold resources need
    // VariantClear.
    VARIANT* values = m_count <= kInline ? m_inline : m_values.data();
    for (size_t i = 0; i < m_count; ++i) {
        if (holdsResources(values[i].vt)) {
            VariantClear(&values[i]);
        }
    }
}

VARIANT* DispatchArguments::reserve(size_t count) {
    // Up to kInline arguments use the inline array and allocate nothing; the slots are left for
    // the caller to initialise.
    if (count <= kInline) {
        m_count = count;
        return m_inline;
    }
    m_values.resize(count);
    m_count = count;
    return m_values.data();
}

void DispatchArguments::setPositional(ScriptRuntime& rt, duk_idx_t first, duk_idx_t count) {
    duk_context* ctx = rt.ctx();
    first = duk_normalize_index(ctx, first);
    VARIANT* values = reserve(static_cast<size_t>(count));
    // Every slot is set to VT_EMPTY first, so no slot holds garbage if a later conversion throws
    // part way.
    for (duk_idx_t i = 0; i < count; ++i) {
        values[i].vt = VT_EMPTY;
    }
    for (duk_idx_t i = 0; i < count; ++i) {
        // DISPPARAMS keeps arguments last first: with count 3, the script argument at first + 0
        // goes to values[2].
        VariantBridge::toVariant(rt, first + i, &values[count - 1 - i]);
    }
    // With no arguments the array pointer is null rather than the inline buffer.
    m_params.rgvarg = count ? values : nullptr;
    m_params.cArgs = static_cast<UINT>(count);
    m_params.rgdispidNamedArgs = nullptr;
    m_params.cNamedArgs = 0;
}

void DispatchArguments::setPropertyValue(ScriptRuntime& rt, duk_idx_t index) {
    VARIANT* values = reserve(1);
    VariantInit(&values[0]);
    VariantBridge::toVariant(rt, index, &values[0]);
    m_params.rgvarg = values;
    m_params.cArgs = 1;
    // A property put passes its value as one named argument; the pointer is to the member m_putId,
    // so it stays valid for the whole Invoke.
    m_params.rgdispidNamedArgs = &m_putId;
    m_params.cNamedArgs = 1;
}

} // namespace tvp::js
