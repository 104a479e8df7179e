// A text value ("string"): owned UTF-16 text and, made on first request, its narrow copy.
#pragma once

#include <string>

#include "features/Value.h"

namespace tavui {

// A text value whose reads first go through beginRead, so an unset string asks its owner for data.
class StringValue : public Value {
public:
    explicit StringValue(ValueOwner* owner) : Value(owner) {}

    int32_t type() override { return kTavString; }
    int32_t ownCode() const override { return kTavString; }
    int32_t parse(const char16_t* text) override;
    iValueBase* clone(iFeature* owner) override;
    int32_t asRaw(TypedValue::Payload* out) override;
    int32_t toParams(IxsParameters* params) override;
    int32_t asNarrowText(const char** out) override;
    int32_t asText(const char16_t** out) override;
    int32_t assignTyped(const TypedValue::Payload* payload, int32_t typeCode) override;
    int32_t assignFromParams(IxsParameters* params) override;
    int32_t assignText(const char16_t* text) override;
    int32_t acceptsParams(IxsParameters* params) override;
    // Any text is accepted, since assignText stores null as empty.
    int32_t acceptsText(const char16_t*) override { return 0; }

private:
    void storeText(std::u16string text);

    std::u16string m_text;
    // A cache of m_text that asNarrowText builds on first request.
    std::string m_narrow;
    // Tells whether m_narrow matches the current text, since an empty m_narrow can also be a valid
    // copy.
    bool m_hasNarrow = false;
};

} // namespace tavui
