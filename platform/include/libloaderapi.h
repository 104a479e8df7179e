// Modules: handles, file names, resources and dynamic loading.
//
// A module handle is the load address of a shared object (or a platform-provided module such as
// "oleaut32.dll"). LoadLibrary maps a module name to a shared object and loads it with the system
// loader; "\" in a path counts as "/". Resources are the ones a module registers with the platform
// at load time (tvp/module.h); the engine's own come from the build.
#pragma once

#include <windef.h>
#include <winerror.h>

typedef INT_PTR(WINAPI* FARPROC)(void);

#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_VERSION MAKEINTRESOURCEW(16)

#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

extern "C" {
// Null: the main program. Otherwise a loaded module whose file name (without directory) matches,
// without regard to case; "name" also matches "name.N..." (a versioned shared object).
HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// Full path of the module's file. A buffer too small receives the truncated, terminated path; the
// answer is then nSize and the last error ERROR_INSUFFICIENT_BUFFER. 0 on failure.
DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// A bare name is looked for beside the engine module, then in the current directory, then by the
// system loader's search. Null with ERROR_MOD_NOT_FOUND when nothing loads.
HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// Null with ERROR_PROC_NOT_FOUND when the module has no such export.
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL WINAPI FreeResource(HGLOBAL hResData);
}
