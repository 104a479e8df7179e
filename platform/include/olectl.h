// Self-registration results of in-process servers.
#pragma once

#include <winerror.h>

#ifndef SELFREG_E_TYPELIB
#define SELFREG_E_TYPELIB _HRESULT_TYPEDEF_(0x80040200L)
#endif
#ifndef SELFREG_E_CLASS
#define SELFREG_E_CLASS _HRESULT_TYPEDEF_(0x80040201L)
#endif

extern "C" {
// Self-registration entry points of an in-process server.
HRESULT STDAPICALLTYPE DllRegisterServer(void);
HRESULT STDAPICALLTYPE DllUnregisterServer(void);
}
