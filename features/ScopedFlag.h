// Guards of the re-entrance flags of the feature model: a flag set while an operation runs must be
// cleared however the operation ends, or a listener or a copy that throws would leave its feature
// refusing that operation for good.
#pragma once

#include <cstdint>
#include <utility>

namespace tavui {

// Sets a flag for the life of a scope and puts back what it held before.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag), m_previous(std::exchange(flag, true)) {}
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;
    ~ScopedFlag() { m_flag = m_previous; }

private:
    bool& m_flag;
    bool m_previous;
};

// Sets one bit of a set of flags for the life of a scope and clears it again.
class ScopedBit {
public:
    ScopedBit(uint32_t& bits, uint32_t bit) : m_bits(bits), m_bit(bit) { m_bits |= bit; }
    ScopedBit(const ScopedBit&) = delete;
    ScopedBit& operator=(const ScopedBit&) = delete;
    ~ScopedBit() { m_bits &= ~m_bit; }

private:
    uint32_t& m_bits;
    uint32_t m_bit;
};

} // namespace tavui
