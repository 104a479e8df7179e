// Test seam of the debugger output: what OutputDebugStringW/A and the window system's own reports (an
// exception that left a window procedure) wrote, most recent last.
#pragma once

#include <tvp/export.h>

#include <string>
#include <vector>

namespace tvp {

// The lines written since the last clear; only the most recent 256 are kept.
TVP_EXPORT std::vector<std::u16string> debugOutput();
TVP_EXPORT void clearDebugOutput();

} // namespace tvp
