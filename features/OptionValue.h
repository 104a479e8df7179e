// A value that refers to one of its owner's options: a feature under the owner's child "Options". It
// holds a counted reference to the option.
#pragma once

#include "features/FeatValue.h"

namespace tavui {

class OptionValue : public FeatValue {
public:
    explicit OptionValue(ValueOwner* owner) : FeatValue(owner, true) {}

    // The text is a path resolved inside the owner's "Options".
    int32_t parse(const char16_t* text) override;
    // Accepts a feature whose name names a child of the owner's "Options".
    int32_t acceptsFeature(iFeature* feature) override;

protected:
    FeatValue* makeEmpty(ValueOwner* owner) const override { return new OptionValue(owner); }

private:
    Feature* options() const;
};

} // namespace tavui
