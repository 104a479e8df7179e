// The library's one entry point for hosts.
#include <new>

#include <tavui/host.h>

#include "entry/uiContext.h"

extern "C" iContext* getDevIC() {
    try {
        return new uiContext();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
