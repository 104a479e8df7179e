#include "NativeStackGuard.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

namespace tvp::js {

namespace {

struct StackBounds {
    uintptr_t lowest{0}; // lowest usable address; 0 when the thread's stack could not be found
    size_t size{0};
};

StackBounds findStackBounds() {
    StackBounds bounds;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) {
        return bounds;
    }
    void* address = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &address, &size) == 0) {
        bounds.lowest = reinterpret_cast<uintptr_t>(address);
        bounds.size = size;
    }
    pthread_attr_destroy(&attr);
    return bounds;
}

const StackBounds& threadStackBounds() {
    thread_local const StackBounds bounds = findStackBounds();
    return bounds;
}

} // namespace

size_t NativeStackGuard::reserve() {
    // A quarter of the stack, at least 256 KiB and at most 2 MiB: builds with sanitizers have much
    // larger frames, and a thread with a small stack still keeps a usable part for scripts.
    const size_t size = threadStackBounds().size;
    return std::clamp<size_t>(size / 4, 256 * 1024, 2 * 1024 * 1024);
}

bool NativeStackGuard::low() {
    const StackBounds& bounds = threadStackBounds();
    if (bounds.lowest == 0) {
        return false;
    }
    // The frame address is the real stack position even when a sanitizer moves locals elsewhere.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return here < bounds.lowest + reserve();
}

} // namespace tvp::js

int tvpJsNativeStackLow(void) {
    return tvp::js::NativeStackGuard::low() ? 1 : 0;
}
