// The library's one entry point for hosts.
#include <new>

#include <tavui/host.h>
#include <tvp/export.h>

#include "entry/uiContext.h"

extern "C" TVP_EXPORT iContext* getDevIC() {
    try {
        return new tavui::uiContext();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
