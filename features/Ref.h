// A counted reference to one of the engine's retain/release objects (features, iterators, script
// objects): retain on copy, release on destruction.
#pragma once

#include <utility>

namespace tavui {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* p) : m_ptr(p) {
        if (m_ptr) {
            m_ptr->retain();
        }
    }
    Ref(const Ref& other) : Ref(other.m_ptr) {}
    Ref(Ref&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    ~Ref() { reset(); }

    Ref& operator=(const Ref& other) {
        if (m_ptr != other.m_ptr) {
            Ref(other).swap(*this);
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            reset();
            m_ptr = std::exchange(other.m_ptr, nullptr);
        }
        return *this;
    }

    // Takes over a reference the caller already holds (for example a new object with count 1).
    static Ref adopt(T* p) {
        Ref r;
        r.m_ptr = p;
        return r;
    }

    void reset() {
        if (T* p = std::exchange(m_ptr, nullptr)) {
            p->release();
        }
    }
    T* detach() { return std::exchange(m_ptr, nullptr); }
    void swap(Ref& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const Ref& other) const { return m_ptr == other.m_ptr; }

private:
    T* m_ptr = nullptr;
};

} // namespace tavui
