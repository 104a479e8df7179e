// Window classes by name or atom.
#pragma once

#include "WindowSystem.h"

namespace tvp::user {

// The class of that name (compared without regard to case) or atom (MAKEINTATOM), or null.
std::shared_ptr<WindowClass> findClass(LPCWSTR name);

} // namespace tvp::user
