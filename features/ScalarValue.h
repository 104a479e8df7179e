// The common part of the fixed-size scalar values (numbers and booleans): one payload of type T, the
// setter protocol (validate, tell the owner, store, tell the owner again), the getter protocol (ask the
// owner while unset), the typed-payload forms and the parameter-channel forms. Each concrete class names
// its own getter, setter and validator, reads its own text and forwards the rest here.
#pragma once

#include <cstring>
#include <type_traits>

#include "features/Value.h"
#include "features/VariantParams.h"

namespace tavui {

template <class Derived, class T, TavValueType kReportedCode, TavValueType kOwnCode>
class ScalarValue : public Value {
public:
    explicit ScalarValue(ValueOwner* owner) : Value(owner) {}

    int32_t type() override { return kReportedCode; }
    int32_t ownCode() const override { return kOwnCode; }

    iValueBase* clone(iFeature* owner) override {
        auto* copy = new Derived(ownerOf(owner));
        copy->m_silent = true;
        if (m_set) {
            copy->store(m_data);
        }
        copy->m_silent = false;
        return copy;
    }

    int32_t asRaw(TypedValue::Payload* out) override {
        if (int32_t r = beginRead(out)) {
            return r;
        }
        *out = toPayload(m_data);
        return 0;
    }

    int32_t assignTyped(const TypedValue::Payload* payload, int32_t typeCode) override {
        if (!checkTyped(payload, typeCode, kOwnCode)) {
            return 1;
        }
        return store(fromPayload(*payload));
    }

    int32_t toParams(IxsParameters* params) override {
        if (int32_t r = beginRead(params)) {
            return r;
        }
        return variantParams::put(params, m_data);
    }

    int32_t assignFromParams(IxsParameters* params) override {
        T data{};
        if (int32_t r = readParams(params, &data)) {
            return r;
        }
        return store(data);
    }

    int32_t acceptsParams(IxsParameters* params) override {
        T data{};
        return readParams(params, &data);
    }

    static TypedValue::Payload toPayload(T data) {
        TypedValue::Payload p;
        std::memset(&p, 0, sizeof p);
        if constexpr (std::is_same_v<T, bool>) {
            p.b = data ? 1 : 0;
        } else {
            std::memcpy(&p, &data, sizeof data);
        }
        return p;
    }
    static T fromPayload(const TypedValue::Payload& p) {
        if constexpr (std::is_same_v<T, bool>) {
            return p.b != 0;
        } else {
            T data;
            std::memcpy(&data, &p, sizeof data);
            return data;
        }
    }

protected:
    // The own getter: asks the owner while unset, then writes the payload.
    int32_t load(T* out) {
        if (int32_t r = beginRead(out)) {
            return r;
        }
        *out = m_data;
        return 0;
    }

    // The own setter. Own-type validators accept every value of the type, so the protocol starts
    // with the owner's veto.
    int32_t store(T data) {
        int32_t r = notifyBefore(toPayload(data));
        if (r != 0) {
            return r;
        }
        m_data = data;
        m_set = true;
        notifyAfter();
        return 0;
    }

    // Stores parsed data: no owner notification.
    int32_t storeParsed(T data) {
        m_data = data;
        m_set = true;
        return 0;
    }

    T m_data{};

private:
    static int32_t readParams(IxsParameters* params, T* out) {
        return params ? variantParams::get(params, out) : 1;
    }
};

} // namespace tavui
