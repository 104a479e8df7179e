// The engine's type library as a file: written once per process from the embedded resource
// "TYPELIB" 1 to a temporary file, shared by every context and deleted with the last one. The script
// engine host loads the library from the path given here.
#pragma once

#include <string>

namespace tavui {

// Called at every context construction: the first user writes the file.
void acquireTypeLibrary();
// Called at every context tear-down: the last user deletes the file. A release without an
// acquisition is ignored.
void releaseTypeLibrary();
// The path to load the type library from: the temporary file, or the engine module itself when the
// file could not be made. Empty while nobody holds the library.
const std::u16string& typeLibraryPath();
// Number of current users (for tests).
int typeLibraryUsers();

} // namespace tavui
