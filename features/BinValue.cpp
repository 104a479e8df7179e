/*
 * Implements the binary value, which holds an owned byte block. Text can be parsed into bytes, the
 * value can be cloned, its bytes can be read back, and new bytes can be assigned under before and
 * after notices. Reads return pointers into m_bytes. Those pointers follow that storage when a
 * later assignment moves new bytes in.
 */
#include "features/BinValue.h"

#include <cstring>

#include <tvp/text.h>

namespace tavui {

int32_t BinValue::parse(const char16_t* text) {
    if (!text) {
        return 1;
    }
    // The length includes the terminating zero. For example, "ab" gives 3 units, which is 6 bytes.
    size_t units = tvp::u16len(text) + 1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    // Parsing stores the bytes directly, without the notifyBefore and notifyAfter round that
    // assignBinary makes.
    m_bytes.assign(bytes, bytes + units * sizeof(char16_t));
    m_set = true;
    return 0;
}

iValueBase* BinValue::clone(iFeature* owner) {
    auto* copy = new BinValue(ownerOf(owner));
    // An unset source gives an unset copy with no bytes.
    if (m_set) {
        copy->m_bytes = m_bytes;
        copy->m_set = true;
    }
    return copy;
}

int32_t BinValue::asRaw(TypedValue::Payload* out) {
    if (int32_t r = beginRead(out)) {
        return r;
    }
    // Zeroing first leaves every field other than bin reading as zero.
    std::memset(out, 0, sizeof *out);
    out->bin.data = m_bytes.data();
    out->bin.length = static_cast<uint32_t>(m_bytes.size());
    return 0;
}

int32_t BinValue::asBinary(const uint8_t** data, uint32_t* length) {
    if (!data || !length) {
        return 1;
    }
    int32_t r = ensureSet();
    if (r != 0) {
        return r;
    }
    *data = m_bytes.data();
    *length = static_cast<uint32_t>(m_bytes.size());
    return 0;
}

int32_t BinValue::assignTyped(const TypedValue::Payload* payload, int32_t typeCode) {
    if (!checkTyped(payload, typeCode, kTavBinary)) {
        return 1;
    }
    return assignBinary(payload->bin.data, payload->bin.length);
}

int32_t BinValue::assignBinary(const uint8_t* data, uint32_t length) {
    // A null pointer with length 0 is accepted and assigns an empty block.
    if (!data && length != 0) {
        return 1;
    }
    // The copy is made before notifyBefore, so the notice sees the proposed bytes and a refusal
    // leaves m_bytes untouched.
    std::vector<uint8_t> copy(data, data + length);
    TypedValue::Payload p;
    std::memset(&p, 0, sizeof p);
    p.bin.data = copy.data();
    p.bin.length = length;
    int32_t r = notifyBefore(p);
    if (r != 0) {
        return r;
    }
    m_bytes = std::move(copy);
    m_set = true;
    notifyAfter();
    return 0;
}

} // namespace tavui
