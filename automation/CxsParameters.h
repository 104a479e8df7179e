// The parameter channel over one automation call: engine code reads the call's arguments and writes
// its result through IxsParameters, and never sees a DISPPARAMS or a VARIANT of its own. The bridge
// makes one per call and lets it go when the call returns; engine code must not keep it.
#pragma once

#include <oaidl.h>

#include "script/IScriptableObject.h"
#include "script/IxsParameters.h"

namespace tavui {

class CxsParameters : public IxsParameters {
public:
    CxsParameters() = default;
    virtual ~CxsParameters() = default;
    CxsParameters(const CxsParameters&) = delete;
    CxsParameters& operator=(const CxsParameters&) = delete;

    // `params` and `result` stay the caller's; the result place is cleared to empty.
    virtual void init(DISPPARAMS* params, VARIANT* result);
    // The rgvarg index of the last argument that failed to convert.
    virtual UINT argError() { return m_argError; }
    virtual void release() { delete this; }

    HRESULT setUInt64(uint64_t value) override;
    HRESULT setInt64(int64_t value) override;
    HRESULT setVariant(VARIANT value) override;
    HRESULT setObject(IxsObjectProxy* proxy) override;
    HRESULT setString(const OLECHAR* text) override;
    HRESULT setBool(bool value) override;
    HRESULT setDouble(double value) override;
    HRESULT setFloat(float value) override;
    HRESULT setLong(int32_t value) override;
    HRESULT setShort(int16_t value) override;
    HRESULT setByte(uint8_t value) override;
    HRESULT getUInt64(uint64_t* out, int position) override;
    HRESULT getInt64(int64_t* out, int position) override;
    HRESULT getVariant(VARIANT* out, int position) override;
    HRESULT getObject(IxsObjectProxy** out, int position) override;
    HRESULT getString(BSTR* out, int position) override;
    HRESULT getBool(bool* out, int position) override;
    HRESULT getDouble(double* out, int position) override;
    HRESULT getFloat(float* out, int position) override;
    HRESULT getLong(int32_t* out, int position) override;
    HRESULT getShort(int16_t* out, int position) override;
    HRESULT getByte(uint8_t* out, int position) override;

private:
    // Converts one argument to `type` into `out` (which the caller clears).
    HRESULT convert(int position, VARTYPE type, VARIANT* out);
    // The result place, cleared, or null when the call has none.
    VARIANT* resultPlace();

    DISPPARAMS* m_params{nullptr};
    VARIANT* m_result{nullptr};
    UINT m_argError{0};
};

// A property read or write.
class CxsProperty final : public CxsParameters {
public:
    HRESULT get(const OLECHAR* name, IPropertySource* source, DISPPARAMS* params, VARIANT* result);
    HRESULT put(const OLECHAR* name, IPropertySource* source, DISPPARAMS* params);
};

// A method call.
class CxsMethod final : public CxsParameters {
public:
    HRESULT call(const OLECHAR* name, IMethodHandler* handler, DISPPARAMS* params, VARIANT* result);
};

// One argument and one result, for collection access (and for catching what a value writes).
class CxsValue final : public CxsParameters {};

// The engine proxy behind a dispatch interface, or null when it is not one of the bridge's proxies.
// No reference is added.
IxsObjectProxy* proxyOf(IUnknown* object);

} // namespace tavui
