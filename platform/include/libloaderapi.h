// Modules: handles, file names, resources and dynamic loading.
//
// A module handle is the load address of a shared object (or a platform-provided module such as
// "oleaut32.dll"). LoadLibrary maps a module name to a shared object and loads it with the system
// loader; "\" in a path counts as "/". A module's resources are data in a section of its file, put
// there at build time (tvp/ModuleResourceFormat.h): found in memory for a loaded module, read from the
// file's bytes for a module loaded as data.
#pragma once

#include <windef.h>
#include <winerror.h>

typedef INT_PTR(WINAPI* FARPROC)(void);

#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_VERSION MAKEINTRESOURCEW(16)

#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040

extern "C" {
// Null: the main program. Otherwise a loaded module whose file name (without directory) matches,
// without regard to case; "name" also matches "name.N..." (a versioned shared object).
WINBASEAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
WINBASEAPI HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
// Full path of the module's file. A buffer too small receives the truncated, terminated path; the
// answer is then nSize and the last error ERROR_INSUFFICIENT_BUFFER. 0 on failure.
WINBASEAPI DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
WINBASEAPI DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// A bare name is looked for beside the engine module, then in the current directory, then by the
// system loader's search. Null with ERROR_MOD_NOT_FOUND when nothing loads.
WINBASEAPI HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
WINBASEAPI HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
// With LOAD_LIBRARY_AS_DATAFILE, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE or LOAD_LIBRARY_AS_IMAGE_RESOURCE
// the file (by path, or by bare name beside the engine or in the current directory) is read as data and
// never run: the handle serves the resource functions and FreeLibrary only, GetModuleHandle does not
// find it and GetProcAddress refuses it. Null with ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED or
// ERROR_BAD_EXE_FORMAT (not an ELF64 module, or one whose headers or resource table are damaged).
WINBASEAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
WINBASEAPI BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// Null with ERROR_PROC_NOT_FOUND when the module has no such export, ERROR_INVALID_HANDLE for a module
// loaded as data.
WINBASEAPI FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

// Type and name are MAKEINTRESOURCEW numbers or texts ("#n" names the number n; texts compare without
// regard to case). Null with ERROR_RESOURCE_DATA_NOT_FOUND (the module has no resources),
// ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND or ERROR_RESOURCE_LANG_NOT_FOUND.
// Language 0 (and FindResourceW) picks the user's language, then its primary language, then a
// neutral one, then the first the module lists; any other language must match exactly.
WINBASEAPI HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
WINBASEAPI HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL hResData);
WINBASEAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI BOOL WINAPI FreeResource(HGLOBAL hResData);
}
