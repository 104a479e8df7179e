// The COM and OLE Automation headers together, as windows.h brings them in.
#pragma once

#include <objbase.h>
#include <oleauto.h>
