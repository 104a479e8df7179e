#include "ScriptHeap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tvp::js {

namespace {

// Every block carries its size in front, so that frees and reallocations can keep the count exact.
// The header keeps the block aligned for any type.
constexpr size_t kHeader = alignof(std::max_align_t);

size_t blockSize(void* ptr) {
    size_t size;
    std::memcpy(&size, static_cast<char*>(ptr) - kHeader, sizeof size);
    return size;
}

} // namespace

ScriptHeap::ScriptHeap(void* owner, size_t memoryLimit)
    : m_owner(owner), m_limit(std::max(memoryLimit, kMinimumMemoryLimit)) {
    m_ctx = duk_create_heap(&ScriptHeap::allocate, &ScriptHeap::reallocate, &ScriptHeap::release, this,
                            &ScriptHeap::fatal);
}

ScriptHeap::~ScriptHeap() {
    destroy();
}

void ScriptHeap::destroy() {
    if (duk_context* ctx = m_ctx) {
        m_ctx = nullptr;
        duk_destroy_heap(ctx);
    }
}

ScriptHeap* ScriptHeap::fromContext(duk_context* ctx) {
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return static_cast<ScriptHeap*>(functions.udata);
}

void* ScriptHeap::ownerOf(duk_context* ctx) {
    return fromContext(ctx)->m_owner;
}

void ScriptHeap::setMemoryLimit(size_t limit) {
    m_limit = std::max(limit, kMinimumMemoryLimit);
}

void* ScriptHeap::allocate(void* udata, duk_size_t size) {
    auto* heap = static_cast<ScriptHeap*>(udata);
    if (size > heap->m_limit || heap->m_used > heap->m_limit - size) {
        return nullptr;
    }
    auto* block = static_cast<char*>(std::malloc(size + kHeader));
    if (!block) {
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    heap->m_used += size;
    return block + kHeader;
}

void* ScriptHeap::reallocate(void* udata, void* ptr, duk_size_t size) {
    auto* heap = static_cast<ScriptHeap*>(udata);
    if (!ptr) {
        return allocate(udata, size);
    }
    if (size == 0) {
        release(udata, ptr);
        return nullptr;
    }
    const size_t old = blockSize(ptr);
    if (size > old) {
        const size_t growth = size - old;
        if (growth > heap->m_limit || heap->m_used > heap->m_limit - growth) {
            return nullptr;
        }
    }
    auto* block = static_cast<char*>(std::realloc(static_cast<char*>(ptr) - kHeader, size + kHeader));
    if (!block) {
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    heap->m_used = heap->m_used - old + size;
    return block + kHeader;
}

void ScriptHeap::release(void* udata, void* ptr) {
    if (!ptr) {
        return;
    }
    auto* heap = static_cast<ScriptHeap*>(udata);
    heap->m_used -= blockSize(ptr);
    std::free(static_cast<char*>(ptr) - kHeader);
}

void ScriptHeap::fatal(void* udata, const char* message) {
    // Every entry into script is a protected call, so Duktape only gets here on a broken invariant of
    // its own; the heap cannot be trusted any more and must not be used again.
    std::fprintf(stderr, "script engine: fatal error: %s\n", message ? message : "(no message)");
    std::abort();
}

bool ScriptHeap::executionCheck() {
    if (m_stopRequested) {
        return true;
    }
    if (m_continueQuery && !m_polling) {
        // The query belongs to the host; a host that called back into script from it must not get
        // another query nested inside.
        m_polling = true;
        const bool goOn = m_continueQuery();
        m_polling = false;
        if (!goOn) {
            m_stopRequested = true;
        }
    }
    return m_stopRequested;
}

} // namespace tvp::js

int tvpJsExecutionCheck(void* heapUserData) {
    auto* heap = static_cast<tvp::js::ScriptHeap*>(heapUserData);
    return heap && heap->executionCheck() ? 1 : 0;
}
