// A value that refers to a feature ("feat"). The reference is not counted: the owner listens to the
// referenced feature instead and drops this value when that feature is released.
#pragma once

#include "features/Value.h"

namespace tavui {

class Feature;

class FeatValue : public Value {
public:
    explicit FeatValue(ValueOwner* owner) : Value(owner) {}

    int32_t type() override { return kTavFeature; }
    int32_t ownCode() const override { return kTavFeature; }
    // The text is a feature path resolved from the owner.
    int32_t parse(const char16_t* text) override;
    iValueBase* clone(iFeature* owner) override;
    int32_t asRaw(TypedValue::Payload* out) override;
    int32_t toParams(IxsParameters* params) override;
    int32_t asFeature(iFeature** out) override;
    int32_t assignTyped(const TypedValue::Payload* payload, int32_t typeCode) override;
    int32_t assignFromParams(IxsParameters* params) override;
    int32_t assignFeature(iFeature* feature) override;
    int32_t acceptsParams(IxsParameters* params) override;
    int32_t acceptsFeature(iFeature* feature) override;

    bool refersTo(const Feature* feature) const override { return m_set && feature && m_feature == feature; }
    Feature* referenced() const { return m_feature; }

protected:
    ~FeatValue() override;

    // Option values hold a counted reference besides the owner's listener registration.
    FeatValue(ValueOwner* owner, bool countsReference) : Value(owner), m_countsReference(countsReference) {}

    virtual FeatValue* makeEmpty(ValueOwner* owner) const { return new FeatValue(owner); }
    // The feature a script passed as the first argument (its script object's proxy); null with
    // result 1 when the argument is no feature's object.
    static Feature* featureFromParams(IxsParameters* params, int32_t* result);
    // Replaces the reference; when listen is set the owner becomes a listener of the new feature.
    void setReference(Feature* feature, bool listen);
    void dropReference();

    Feature* m_feature = nullptr;
    bool m_listening = false;
    // A member rather than a virtual answer: the destructor, where no override is reachable any
    // more, must still know whether to release the reference.
    const bool m_countsReference = false;
};

} // namespace tavui
