/*
 * Implements the untyped base value. Every reader, writer and acceptance check answers 1 and
 * changes nothing, except assignTyped, which throws. The typed subclasses build on its shared
 * parts: the silent and host-apply switches, the before and after notices to the owner, and the
 * request for data when an unset value is read. StringValue::assignText shows the order a write
 * keeps: notifyBefore, then the store, then notifyAfter.
 */
#include "features/Value.h"

#include <cstring>

namespace tavui {

Value::Value(ValueOwner* owner) : m_owner(owner) {}

Value::~Value() = default;

void Value::destroy() {
    delete this;
}

int32_t Value::type() {
    return kTavNone;
}

// Answers the earlier setting so that a caller can put it back afterwards.
bool Value::setSilent(bool silent) {
    bool previous = m_silent;
    m_silent = silent;
    return previous;
}

int32_t Value::parse(const char16_t*) {
    return 1;
}

// The cast yields null when the feature is not a ValueOwner, so a clone made for such a feature
// has no owner and sends no notices.
ValueOwner* Value::ownerOf(iFeature* owner) {
    return dynamic_cast<ValueOwner*>(owner);
}

// The copy starts unset and with default flags, since a value without a type has no data to copy.
iValueBase* Value::clone(iFeature* owner) {
    return new Value(ownerOf(owner));
}

bool Value::setHostApply(bool apply) {
    bool previous = m_hostApply;
    m_hostApply = apply;
    return previous;
}

int32_t Value::notifyBefore(const TypedValue::Payload& payload) {
    // A silent or ownerless value skips the notice and treats the change as accepted.
    if (m_silent || !m_owner) {
        return 0;
    }
    // The owner is given a copy, so anything it writes into the payload never reaches the
    // caller's.
    TypedValue::Payload copy = payload;
    return m_owner->notify(kNoticeBeforeChange, &copy, m_hostApply);
}

void Value::notifyAfter() {
    if (m_silent || !m_owner) {
        return;
    }
    m_owner->notify(kNoticeAfterChange, nullptr, m_hostApply);
}

int32_t Value::ensureSet() {
    if (m_set) {
        return 0;
    }
    // Without an owner nothing can supply the data, so an unset value then answers 1.
    if (m_owner) {
        int32_t answer = m_owner->notify(kNoticeNeedData, nullptr, m_hostApply);
        if (answer != 0) {
            return answer;
        }
    }
    // An owner that answered without storing anything has not supplied the data.
    return m_set ? 0 : 1;
}

// Each unsupported read answers 1 and leaves its out-parameter untouched.
int32_t Value::asUInt64(uint64_t*) {
    return 1;
}
int32_t Value::asInt64(int64_t*) {
    return 1;
}
int32_t Value::asRaw(TypedValue::Payload*) {
    return 1;
}
int32_t Value::toParams(IxsParameters*) {
    return 1;
}
int32_t Value::asFeature(iFeature**) {
    return 1;
}
int32_t Value::asBinary(const uint8_t**, uint32_t*) {
    return 1;
}
int32_t Value::asNarrowText(const char**) {
    return 1;
}
int32_t Value::asText(const char16_t**) {
    return 1;
}
int32_t Value::asBool(bool*) {
    return 1;
}
int32_t Value::asUShort(uint16_t*) {
    return 1;
}
int32_t Value::asShort(int16_t*) {
    return 1;
}
int32_t Value::asULong(uint32_t*) {
    return 1;
}
int32_t Value::asLong(int32_t*) {
    return 1;
}
// Each unsupported write answers 1 and sends no notice.
int32_t Value::assignUInt64(uint64_t) {
    return 1;
}
int32_t Value::assignInt64(int64_t) {
    return 1;
}

int32_t Value::assignTyped(const TypedValue::Payload*, int32_t) {
    // A value without a type has no setter that a typed payload could reach.
    throw TavTextException("Invalid Type");
}

int32_t Value::assignFromParams(IxsParameters*) {
    return 1;
}
int32_t Value::assignFeature(iFeature*) {
    return 1;
}
int32_t Value::assignBinary(const uint8_t*, uint32_t) {
    return 1;
}
int32_t Value::assignText(const char16_t*) {
    return 1;
}
int32_t Value::assignBool(bool) {
    return 1;
}
int32_t Value::assignUShort(uint16_t) {
    return 1;
}
int32_t Value::assignShort(int16_t) {
    return 1;
}
int32_t Value::assignULong(uint32_t) {
    return 1;
}
int32_t Value::assignLong(int32_t) {
    return 1;
}
// Each unsupported check answers 1, so the value refuses everything.
int32_t Value::acceptsParams(IxsParameters*) {
    return 1;
}
int32_t Value::acceptsFeature(iFeature*) {
    return 1;
}
int32_t Value::acceptsText(const char16_t*) {
    return 1;
}
int32_t Value::acceptsBool(bool) {
    return 1;
}
int32_t Value::acceptsUShort(uint16_t) {
    return 1;
}
int32_t Value::acceptsShort(int16_t) {
    return 1;
}
int32_t Value::acceptsULong(uint32_t) {
    return 1;
}
int32_t Value::acceptsLong(int32_t) {
    return 1;
}

} // namespace tavui
