// Kernel handles.
#pragma once

#include <windef.h>

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

extern "C" {
// Closes a handle the file functions issued. FALSE with ERROR_INVALID_HANDLE for anything else.
WINBASEAPI BOOL WINAPI CloseHandle(HANDLE hObject);
}
