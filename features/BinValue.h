// A binary value ("bin"): an owned byte block and its length.
#pragma once

#include <vector>

#include "features/Value.h"

namespace tavui {

class BinValue : public Value {
public:
    explicit BinValue(ValueOwner* owner) : Value(owner) {}

    int32_t type() override { return kTavBinary; }
    int32_t ownCode() const override { return kTavBinary; }
    // The UTF-16 code units of the text including its terminating zero, as bytes.
    int32_t parse(const char16_t* text) override;
    iValueBase* clone(iFeature* owner) override;
    int32_t asRaw(TypedValue::Payload* out) override;
    int32_t asBinary(const uint8_t** data, uint32_t* length) override;
    int32_t assignTyped(const TypedValue::Payload* payload, int32_t typeCode) override;
    int32_t assignBinary(const uint8_t* data, uint32_t length) override;

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace tavui
