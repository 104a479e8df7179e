// The base of every typed scalar value. It holds the owner feature, the set, silent and host-apply flags,
// tells the owner before and after each change and asks it for data when read unset. Every operation a
// concrete class does not support answers 1 and changes nothing; a Value of its own (type code 0) is the
// value of a feature without a type.
#pragma once

#include <cstdint>

#include <tavui/host.h>

#include "features/ValueOwner.h"

namespace tavui {

class Value : public iValue {
public:
    explicit Value(ValueOwner* owner);
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    void destroy() override;
    int32_t type() override;
    bool isSet() override { return m_set; }
    bool setSilent(bool silent) override;
    int32_t parse(const char16_t* text) override;
    iValueBase* clone(iFeature* owner) override;
    bool setHostApply(bool apply) override;

    int32_t asUInt64(uint64_t* out) override;
    int32_t asInt64(int64_t* out) override;
    int32_t asRaw(TypedValue::Payload* out) override;
    int32_t toParams(IxsParameters* params) override;
    int32_t asFeature(iFeature** out) override;
    int32_t asBinary(const uint8_t** data, uint32_t* length) override;
    int32_t asNarrowText(const char** out) override;
    int32_t asText(const char16_t** out) override;
    int32_t asBool(bool* out) override;
    int32_t asUShort(uint16_t* out) override;
    int32_t asShort(int16_t* out) override;
    int32_t asULong(uint32_t* out) override;
    int32_t asLong(int32_t* out) override;
    int32_t assignUInt64(uint64_t value) override;
    int32_t assignInt64(int64_t value) override;
    int32_t assignTyped(const TypedValue::Payload* payload, int32_t typeCode) override;
    int32_t assignFromParams(IxsParameters* params) override;
    int32_t assignFeature(iFeature* feature) override;
    int32_t assignBinary(const uint8_t* data, uint32_t length) override;
    int32_t assignText(const char16_t* text) override;
    int32_t assignBool(bool value) override;
    int32_t assignUShort(uint16_t value) override;
    int32_t assignShort(int16_t value) override;
    int32_t assignULong(uint32_t value) override;
    int32_t assignLong(int32_t value) override;
    int32_t acceptsParams(IxsParameters* params) override;
    int32_t acceptsFeature(iFeature* feature) override;
    int32_t acceptsText(const char16_t* text) override;
    int32_t acceptsBool(bool value) override;
    int32_t acceptsUShort(uint16_t value) override;
    int32_t acceptsShort(int16_t value) override;
    int32_t acceptsULong(uint32_t value) override;
    int32_t acceptsLong(int32_t value) override;

    // The code that assignTyped accepts (the reported code, except for the 64-bit classes).
    virtual int32_t ownCode() const { return kTavNone; }
    // True when the value refers to this feature (feature values only).
    virtual bool refersTo(const Feature* feature) const { return false; }

    ValueOwner* owner() const { return m_owner; }
    // The engine's owner behind a feature handed in through the interface (null for another origin).
    static ValueOwner* ownerOf(iFeature* owner);
    bool silent() const { return m_silent; }
    bool hostApply() const { return m_hostApply; }

protected:
    virtual ~Value();

    // Tells the owner of the coming change unless silent; a non-zero answer vetoes the change.
    int32_t notifyBefore(const TypedValue::Payload& payload);
    // Tells the owner of the change made unless silent.
    void notifyAfter();
    // Before a read: asks the owner for data while unset. Answers the owner's non-zero code,
    // or 1 when the value is still unset afterwards.
    int32_t ensureSet();
    // The start of every read: 1 for a missing out-parameter, else what ensureSet answers.
    int32_t beginRead(const void* out) { return out ? ensureSet() : 1; }
    // The start of assignTyped: raises "Invalid Type" for a type code other than the value's own;
    // false for a missing payload.
    static bool checkTyped(const void* payload, int32_t typeCode, int32_t ownCode) {
        if (typeCode != ownCode) {
            throw TavTextException("Invalid Type");
        }
        return payload != nullptr;
    }
    // Copies the flags a clone keeps; the data is copied by each class.
    void markSet() { m_set = true; }

    ValueOwner* m_owner;
    bool m_set = false;
    bool m_silent = false;
    bool m_hostApply = false;
};

// Deletes a value through its destroy operation.
struct ValueDeleter {
    void operator()(iValueBase* value) const {
        if (value) {
            value->destroy();
        }
    }
};

} // namespace tavui
