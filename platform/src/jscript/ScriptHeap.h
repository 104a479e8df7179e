// One Duktape heap with the limits a hostile script must not get past.
#pragma once

#include <duktape/duktape.h>

#include <cstddef>
#include <functional>

namespace tvp::js {

// Owns a Duktape heap whose allocations are counted against a cap: an allocation that would pass the
// cap fails, Duktape collects garbage and retries, and a script that still needs more memory gets a
// RangeError instead of exhausting the process. The heap also carries the execution check through
// which a host stops a runaway script (see requestStop and setContinueQuery).
class ScriptHeap {
public:
    static constexpr size_t kDefaultMemoryLimit = 64 * 1024 * 1024;
    // Below this a heap cannot even hold its built-in objects.
    static constexpr size_t kMinimumMemoryLimit = 1024 * 1024;

    // `owner` is handed back by ownerOf(ctx) to the native functions that run on this heap.
    ScriptHeap(void* owner, size_t memoryLimit);
    ~ScriptHeap();
    ScriptHeap(const ScriptHeap&) = delete;
    ScriptHeap& operator=(const ScriptHeap&) = delete;

    // Null when the heap could not be created (the cap is too small or memory is gone).
    duk_context* context() const { return m_ctx; }
    // Destroys the heap early (its finalizers run now); context() is null afterwards.
    void destroy();
    static ScriptHeap* fromContext(duk_context* ctx);
    static void* ownerOf(duk_context* ctx);

    size_t memoryUsed() const { return m_used; }
    size_t memoryLimit() const { return m_limit; }
    // A limit below what is in use only stops further growth; it is never below kMinimumMemoryLimit.
    void setMemoryLimit(size_t limit);

    // Execution control. The check runs every few hundred thousand instructions. Once a stop is
    // requested (directly or because the continue query answered false) every check fails, so that
    // no try/catch/finally in the script can swallow it, until clearStop() at the end of the outermost
    // call into script.
    void setContinueQuery(std::function<bool()> query) { m_continueQuery = std::move(query); }
    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested; }
    void clearStop() { m_stopRequested = false; }
    bool executionCheck();
    // True while the continue query runs; calls into script are refused then.
    bool polling() const { return m_polling; }

private:
    static void* allocate(void* udata, duk_size_t size);
    static void* reallocate(void* udata, void* ptr, duk_size_t size);
    static void release(void* udata, void* ptr);
    static void fatal(void* udata, const char* message);

    void* m_owner;
    size_t m_limit;
    size_t m_used{0};
    bool m_stopRequested{false};
    bool m_polling{false};
    std::function<bool()> m_continueQuery;
    duk_context* m_ctx{nullptr};
};

} // namespace tvp::js

extern int tvpJsExecutionCheck(void* heapUserData);
