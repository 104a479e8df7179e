// The fixed texts and numbers of script errors.
#pragma once

#include <winerror.h>

namespace tvp::js {

// Error numbers as scripts see them in Error.number: the script engine's own errors are HRESULTs of
// the control facility, so that a script can tell them from host failures (which carry the host's
// HRESULT).
namespace errnum {
inline constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x800A0007);
inline constexpr HRESULT kOutOfStack = static_cast<HRESULT>(0x800A001C);
inline constexpr HRESULT kInvalidCall = static_cast<HRESULT>(0x800A0005);
inline constexpr HRESULT kCantCreateObject = static_cast<HRESULT>(0x800A01AD);
inline constexpr HRESULT kNoSuchMember = static_cast<HRESULT>(0x800A01B6);
inline constexpr HRESULT kUnsupportedType = static_cast<HRESULT>(0x800A01CA);
inline constexpr HRESULT kNotCollection = static_cast<HRESULT>(0x800A01C3);
inline constexpr HRESULT kNoAction = static_cast<HRESULT>(0x800A01BD);
inline constexpr HRESULT kSyntax = static_cast<HRESULT>(0x800A03EA);
inline constexpr HRESULT kFunctionExpected = static_cast<HRESULT>(0x800A138A);
inline constexpr HRESULT kObjectExpected = static_cast<HRESULT>(0x800A138F);
inline constexpr HRESULT kUndefined = static_cast<HRESULT>(0x800A1391);
inline constexpr HRESULT kUncaught = static_cast<HRESULT>(0x800A139E);
inline constexpr HRESULT kStopped = E_ABORT;
} // namespace errnum

// The text a script error gets for a failure code a host object answered without a description.
const char16_t* hostFailureText(HRESULT hr);

} // namespace tvp::js
