// One script access as CuiScriptObject hands it to the operations of a derived class: which method,
// how the arguments are read and where the result goes.
#pragma once

#include <cstdint>
#include <string>

#include "script/IxsParameters.h"

struct tagVARIANT;

namespace tavui {

struct ScriptCall {
    static constexpr int32_t kMethod = 1;        // DISPATCH_METHOD
    static constexpr int32_t kPropertyGet = 2;   // DISPATCH_PROPERTYGET
    static constexpr int32_t kPropertyPut = 4;   // DISPATCH_PROPERTYPUT

    // For a method call, the position of the method's name in the object's method table; else 0.
    int32_t methodIndex{0};
    // The position that the next sequential argument read uses.
    int32_t nextArgument{0};
    IxsParameters* params{nullptr};
    int32_t mode{kMethod};

    // Getters: in a method call position 0 means "the next argument" (and moves on), any other
    // position is used as it is; in a property read or write the single value is always position 0.
    HRESULT getString(std::u16string& out, int position = 0);
    HRESULT getLong(int32_t* out, int position = 0);
    HRESULT getShort(int16_t* out, int position = 0);
    HRESULT getBool(bool* out, int position = 0);
    HRESULT getObject(IxsObjectProxy** out, int position = 0);
    HRESULT getVariant(tagVARIANT* out, int position = 0);

    HRESULT setString(const std::u16string& value);
    HRESULT setLong(int32_t value);
    HRESULT setShort(int16_t value);
    HRESULT setBool(bool value);
    HRESULT setDouble(double value);
    HRESULT setObject(IxsObjectProxy* proxy);

private:
    int resolve(int position);
};

} // namespace tavui
