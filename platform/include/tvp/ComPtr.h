// A counted COM reference: AddRef on copy, Release on destruction.
#pragma once

#include <unknwn.h>
#include <utility>

namespace tvp {

template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(T* p) : m_ptr(p) { addRef(); }
    ComPtr(const ComPtr& other) : m_ptr(other.m_ptr) { addRef(); }
    ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    ~ComPtr() { release(); }

    ComPtr& operator=(const ComPtr& other) {
        if (m_ptr != other.m_ptr) {
            ComPtr(other).swap(*this);
        }
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            release();
            m_ptr = std::exchange(other.m_ptr, nullptr);
        }
        return *this;
    }
    ComPtr& operator=(T* p) {
        if (m_ptr != p) {
            ComPtr(p).swap(*this);
        }
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    // For out-parameters: releases what is held and hands out the slot.
    T** put() {
        release();
        return &m_ptr;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    T** addressOf() { return &m_ptr; }

    // Takes over a reference the caller already owns.
    void attach(T* p) {
        release();
        m_ptr = p;
    }
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(m_ptr, nullptr); }
    void reset() { release(); }
    void swap(ComPtr& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    // Queries for U. Whatever the outcome, `out` gives up what it held: on failure it is left empty,
    // so that a caller never goes on with a stale interface it took for the answer.
    template <class U> HRESULT as(ComPtr<U>& out) const {
        ComPtr<U> found;
        const HRESULT hr =
            m_ptr ? m_ptr->QueryInterface(InterfaceTraits<U>::iid(), found.putVoid()) : E_POINTER;
        if (FAILED(hr)) {
            // A failed query hands out no reference, even if it wrote to the slot.
            found.detach();
        }
        out = std::move(found);
        return hr;
    }
    HRESULT queryInterface(REFIID iid, void** out) const {
        return m_ptr ? m_ptr->QueryInterface(iid, out) : E_POINTER;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.m_ptr == b.m_ptr; }
    friend bool operator==(const ComPtr& a, const T* b) { return a.m_ptr == b; }

private:
    void addRef() {
        if (m_ptr) {
            m_ptr->AddRef();
        }
    }
    void release() {
        if (T* p = std::exchange(m_ptr, nullptr)) {
            p->Release();
        }
    }

    T* m_ptr{nullptr};
};

} // namespace tvp
