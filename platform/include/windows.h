// The headless platform's umbrella header, as engine code includes it on Windows.
#pragma once

#include <windef.h>
#include <winnt.h>
#include <winerror.h>
#include <winbase.h>
#include <winnls.h>
#include <winuser.h>
