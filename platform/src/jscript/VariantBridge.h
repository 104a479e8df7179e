// Values between script and host: Duktape values <-> VARIANTs.
#pragma once

#include <duktape/duktape.h>
#include <oaidl.h>
#include <oleauto.h>

#include <vector>

namespace tvp::js {

class ScriptRuntime;

// The conversions, both ways:
//   VT_EMPTY <-> undefined, VT_NULL <-> null, VT_BOOL <-> boolean;
//   every integer and real type -> number (VT_I8/VT_UI8 through double, VT_CY scaled, VT_DATE as days
//   since 1899-12-30 -> Date); a number goes back as VT_I4 when it is integral and fits 32 bits (not
//   -0), as VT_R8 otherwise, so that a host can tell item(2.0) (an index) from item("2") (a name);
//   VT_BSTR <-> string, exact for every UTF-16 unit;
//   VT_DISPATCH -> the host object's one script object, or the original script object when the
//   dispatch is one of this engine's own; null dispatch -> null;
//   VT_UNKNOWN -> its IDispatch when it has one, otherwise an opaque object (what _newEnum answers);
//   VT_ERROR DISP_E_PARAMNOTFOUND (an omitted optional argument) -> undefined, other VT_ERROR -> number;
//   VT_BYREF -> the value referred to;
//   script objects and functions -> VT_DISPATCH of their ScriptObjectDispatch.
// Arrays and records have no script form: they raise "Variable uses an Automation type not supported".
class VariantBridge {
public:
    static void push(ScriptRuntime& rt, const VARIANT& value);
    // `out` must be empty (VT_EMPTY); may throw a script error.
    static void toVariant(ScriptRuntime& rt, duk_idx_t index, VARIANT* out);
};

// The DISPPARAMS of one call made from script, with the arguments in the reverse order automation
// expects; the variants are cleared when the list ends (also when a script error unwinds through it).
class DispatchArguments {
public:
    DispatchArguments() = default;
    ~DispatchArguments();
    DispatchArguments(const DispatchArguments&) = delete;
    DispatchArguments& operator=(const DispatchArguments&) = delete;

    // The `count` values from stack index `first` on, as positional arguments.
    void setPositional(ScriptRuntime& rt, duk_idx_t first, duk_idx_t count);
    // One value as the named DISPID_PROPERTYPUT argument of a property write.
    void setPropertyValue(ScriptRuntime& rt, duk_idx_t index);
    DISPPARAMS* params() { return &m_params; }

private:
    // Most calls take a few arguments: those live here, without an allocation.
    static constexpr size_t kInline = 4;
    VARIANT* reserve(size_t count);

    VARIANT m_inline[kInline];
    std::vector<VARIANT> m_values;
    size_t m_count{0};
    DISPID m_putId{-3};
    DISPPARAMS m_params{nullptr, nullptr, 0, 0};
};

// False for the variant types whose value is held in place (numbers, booleans, the empty values): those
// need no VariantClear.
inline bool holdsResources(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_ERROR:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return false;
    default:
        return true;
    }
}

// A VARIANT that clears itself.
class ScopedVariant {
public:
    ScopedVariant() { m_value.vt = VT_EMPTY; }
    ~ScopedVariant() {
        // Most results are numbers or booleans, which hold nothing to release.
        if (holdsResources(m_value.vt)) {
            VariantClear(&m_value);
        }
    }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* get() { return &m_value; }
    const VARIANT& value() const { return m_value; }

private:
    VARIANT m_value;
};

} // namespace tvp::js
