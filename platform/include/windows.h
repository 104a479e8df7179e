// The headless platform's umbrella header, as engine code includes it on Windows.
#pragma once

#include <windef.h>
#include <winnt.h>
#include <winerror.h>
#include <winbase.h>
#include <winnls.h>
#include <minwinbase.h>
#include <handleapi.h>
#include <fileapi.h>
#include <libloaderapi.h>
#include <winreg.h>
#include <ole2.h>
#include <winuser.h>
#include <wingdi.h>
