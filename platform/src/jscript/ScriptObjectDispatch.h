// A script object as the host sees it.
#pragma once

#include <dispex.h>
#include <duktape/duktape.h>

#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

namespace tvp::js {

class ScriptRuntime;

// Answers QueryInterface on a ScriptObjectDispatch with the object itself, so that the engine can
// recognise its own objects coming back from the host.
DEFINE_GUID(IID_TvScriptObjectDispatch, 0x6C1D7E52, 0x3A9B, 0x4F0E, 0x9D, 0x21, 0x5B, 0x8E, 0x47, 0x30, 0xC2,
            0x1A);

// The IDispatchEx of one script object (a function, an object, or the global object of
// GetScriptDispatch). There is one per script object: its pointer is kept on the object, so every
// crossing hands the host the same pointer, and records the host keys by pointer (event handlers)
// match. While the host holds a reference the script object stays alive (it is pinned in the heap
// stash); when the last reference goes the pin goes too.
//
//   Invoke(DISPID_VALUE, DISPATCH_METHOD)  calls the function; `this` is the named DISPID_THIS argument
//                                          when there is one, else undefined (the global object for
//                                          code that is not strict).
//   Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET) alone  the object itself.
//   GetIDsOfNames / GetDispID              any property the object has or inherits, by exact name;
//                                          fdexNameEnsure creates a missing one.
//   Invoke(id, DISPATCH_METHOD)            calls that property as a method of the object;
//   Invoke(id, DISPATCH_PROPERTYGET/PUT)   reads or writes it.
// Errors in the script are reported to the site once and the call answers SCRIPT_E_REPORTED. After
// the engine is closed every call answers E_UNEXPECTED.
class ScriptObjectDispatch final : public IDispatchEx {
public:
    // Use ScriptRuntime::scriptDispatchFor.
    explicit ScriptObjectDispatch(ScriptRuntime* runtime);

    static ScriptObjectDispatch* fromUnknown(IUnknown* unknown);
    ScriptRuntime* runtime() const { return m_runtime; }
    void detach() { m_runtime = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override;

    HRESULT STDMETHODCALLTYPE GetDispID(BSTR name, DWORD grfdex, DISPID* id) override;
    HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* excepInfo, IServiceProvider* caller) override;
    HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR name, DWORD grfdex) override;
    HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID id) override;
    HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID id, DWORD fetch, DWORD* flags) override;
    HRESULT STDMETHODCALLTYPE GetMemberName(DISPID id, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD grfdex, DISPID id, DISPID* next) override;
    HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown** parent) override;

private:
    ~ScriptObjectDispatch() = default;

    DISPID idFor(const std::u16string& name);
    const std::u16string* nameOf(DISPID id) const;
    HRESULT call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo);

    std::atomic<ULONG> m_refs{1};
    ScriptRuntime* m_runtime;
    // Names get identifiers on first use; identifiers stay valid for the object's life.
    std::vector<std::u16string> m_names;
    std::unordered_map<std::u16string, DISPID> m_ids;
};

} // namespace tvp::js
