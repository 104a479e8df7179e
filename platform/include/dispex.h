// IDispatchEx: dispatch with dynamic members, name lookup flags and member enumeration.
#pragma once

#include <oaidl.h>
#include <servprov.h>

// DEFINE_GUID makes this an inline constexpr GUID, so every translation unit that includes the
// header shares one object. A QueryInterface implementation can match a request against it with
// IsEqualGUID, which compares all 16 bytes with memcmp.
DEFINE_GUID(IID_IDispatchEx, 0xA6EF9860, 0xC720, 0x11D0, 0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9);

// GetDispID / DeleteMemberByName flags.
#define fdexNameCaseSensitive 0x00000001L
// Each flag is a single bit, so several combine by OR. fdexNameCaseSensitive and
// fdexNameCaseInsensitive are separate bits, not one bit that is either set or clear.
#define fdexNameEnsure 0x00000002L
#define fdexNameImplicit 0x00000004L
#define fdexNameCaseInsensitive 0x00000008L
#define fdexNameInternal 0x00000010L
#define fdexNameNoDynamicProperties 0x00000020L

// GetMemberProperties flags.
#define fdexPropCanGet 0x00000001L
// Every capability comes as a pair on adjacent bits, with the Cannot bit being the Can bit shifted
// left by one: CanGet 0x1 and CannotGet 0x2, CanCall 0x100 and CannotCall 0x200.
#define fdexPropCannotGet 0x00000002L
#define fdexPropCanPut 0x00000004L
#define fdexPropCannotPut 0x00000008L
#define fdexPropCanPutRef 0x00000010L
#define fdexPropCannotPutRef 0x00000020L
#define fdexPropNoSideEffects 0x00000040L
#define fdexPropDynamicType 0x00000080L
#define fdexPropCanCall 0x00000100L
#define fdexPropCannotCall 0x00000200L
#define fdexPropCanConstruct 0x00000400L
#define fdexPropCannotConstruct 0x00000800L
#define fdexPropCanSourceEvents 0x00001000L
#define fdexPropCannotSourceEvents 0x00002000L

#define grfdexPropCanAll                                                                                     \
    (fdexPropCanGet | fdexPropCanPut | fdexPropCanPutRef | fdexPropCanCall | fdexPropCanConstruct |          \
     fdexPropCanSourceEvents)
#define grfdexPropCannotAll                                                                                  \
    (fdexPropCannotGet | fdexPropCannotPut | fdexPropCannotPutRef | fdexPropCannotCall |                     \
     fdexPropCannotConstruct | fdexPropCannotSourceEvents)
#define grfdexPropExtraAll (fdexPropNoSideEffects | fdexPropDynamicType)
// Worked out, grfdexPropCanAll is 0x1515, grfdexPropCannotAll is 0x2A2A and grfdexPropExtraAll is
// 0xC0, so grfdexPropAll is 0x3FFF, which is every bit from fdexPropCanGet through
// fdexPropCannotSourceEvents.
#define grfdexPropAll (grfdexPropCanAll | grfdexPropCannotAll | grfdexPropExtraAll)

// GetNextDispID flags.
#define fdexEnumDefault 0x00000001L
#define fdexEnumAll 0x00000002L

// InvokeEx flag: call as a constructor.
#define DISPATCH_CONSTRUCT 0x4000

// The implicit "this" argument of a function object called through InvokeEx.
#define DISPID_THIS (-613)
// Starting point of GetNextDispID enumeration.
#define DISPID_STARTENUM DISPID_UNKNOWN

// Single inheritance from IDispatch puts these eight methods after the IUnknown and IDispatch
// slots, in the order they are declared. Callers reach a method by its slot, so inserting or
// reordering a method here moves every later one.
struct IDispatchEx : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE GetDispID(BSTR bstrName, DWORD grfdex, DISPID* pid) = 0;
    virtual HRESULT STDMETHODCALLTYPE InvokeEx(DISPID id, LCID lcid, WORD wFlags, DISPPARAMS* pdp,
                                               VARIANT* pvarRes, EXCEPINFO* pei,
                                               IServiceProvider* pspCaller) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteMemberByName(BSTR bstrName, DWORD grfdex) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteMemberByDispID(DISPID id) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMemberProperties(DISPID id, DWORD grfdexFetch, DWORD* pgrfdex) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMemberName(DISPID id, BSTR* pbstrName) = 0;
    // Next member after id (DISPID_STARTENUM to begin); S_FALSE and DISPID_STARTENUM at the end.
    virtual HRESULT STDMETHODCALLTYPE GetNextDispID(DWORD grfdex, DISPID id, DISPID* pid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNameSpaceParent(IUnknown** ppunk) = 0;
};
typedef IDispatchEx* LPDISPATCHEX;
TV_DECLARE_IID(IDispatchEx, IID_IDispatchEx)
