// An ordered list of typed scalars of one element type, owned by a feature like a scalar value.
#pragma once

#include <cstdint>
#include <vector>

#include <tavui/host.h>

#include "features/ValueOwner.h"

namespace tavui {

class Value;

class ValueArray final : public iValueArray {
public:
    ValueArray(ValueOwner* owner, int32_t elementCode);
    ValueArray(const ValueArray&) = delete;
    ValueArray& operator=(const ValueArray&) = delete;

    void destroy() override;
    int32_t type() override { return m_elementCode; }
    bool isSet() override { return m_set; }
    bool setSilent(bool silent) override;
    // The elements' texts separated by ","; a "," preceded by "/" belongs to the element (the "/" is
    // dropped). Parts that do not parse are left out.
    int32_t parse(const char16_t* text) override;
    iValueBase* clone(iFeature* owner) override;
    bool setHostApply(bool apply) override;

    int32_t elementCount(uint32_t* out) override;
    int32_t elementAt(iValue** out, uint32_t index) override;
    // Refused elements (unset, or of another type) stay the caller's.
    int32_t appendElement(iValue* value) override;
    int32_t insertElement(iValue* value, uint32_t index) override;
    int32_t removeElement(uint32_t index) override;
    int32_t newElement(iValue** out) override;

    int32_t elementCode() const { return m_elementCode; }
    // True when an element refers to the feature.
    bool refersTo(const Feature* feature) const;
    ValueOwner* owner() const { return m_owner; }

private:
    ~ValueArray();

    // Asks the owner for the elements while unset; a zero answer counts as delivered (an empty list is
    // a valid answer).
    int32_t ensureSet();
    Value* acceptable(iValue* value) const;
    void clear();

    ValueOwner* m_owner;
    bool m_set = false;
    std::vector<Value*> m_elements;
    bool m_silent = false;
    bool m_hostApply = false;
    int32_t m_elementCode;
};

} // namespace tavui
