// The value channel between the automation bridge and engine code: engine objects read the arguments of
// a script call and write its result only through this interface, so that nothing outside the bridge
// touches automation types. The operation order is part of the contract with the bridge. Unlike the rest
// of the engine it is not in namespace tavui: the public host header names it, beside the host
// interfaces, in the global namespace.
#pragma once

#include <cstdint>

#include <windef.h>

struct tagVARIANT;
typedef tagVARIANT VARIANT;
typedef OLECHAR* BSTR;

class IxsObjectProxy;

// Setters answer S_OK, or S_FALSE when the call has no place for a result. Getters answer S_OK or the
// automation failure of the conversion (DISP_E_PARAMNOTFOUND, DISP_E_TYPEMISMATCH, E_INVALIDARG).
// `position` is the 0-based position of the argument in the script's call.
class IxsParameters {
public:
    virtual HRESULT setUInt64(uint64_t value) = 0;
    virtual HRESULT setInt64(int64_t value) = 0;
    virtual HRESULT setVariant(VARIANT value) = 0;
    virtual HRESULT setObject(IxsObjectProxy* proxy) = 0;
    virtual HRESULT setString(const OLECHAR* text) = 0;
    virtual HRESULT setBool(bool value) = 0;
    virtual HRESULT setDouble(double value) = 0;
    virtual HRESULT setFloat(float value) = 0;
    virtual HRESULT setLong(int32_t value) = 0;
    virtual HRESULT setShort(int16_t value) = 0;
    virtual HRESULT setByte(uint8_t value) = 0;
    virtual HRESULT getUInt64(uint64_t* out, int position) = 0;
    virtual HRESULT getInt64(int64_t* out, int position) = 0;
    virtual HRESULT getVariant(VARIANT* out, int position) = 0;
    virtual HRESULT getObject(IxsObjectProxy** out, int position) = 0;
    // The string belongs to the caller, who frees it with SysFreeString.
    virtual HRESULT getString(BSTR* out, int position) = 0;
    virtual HRESULT getBool(bool* out, int position) = 0;
    virtual HRESULT getDouble(double* out, int position) = 0;
    virtual HRESULT getFloat(float* out, int position) = 0;
    virtual HRESULT getLong(int32_t* out, int position) = 0;
    virtual HRESULT getShort(int16_t* out, int position) = 0;
    virtual HRESULT getByte(uint8_t* out, int position) = 0;

protected:
    ~IxsParameters() = default;
};
