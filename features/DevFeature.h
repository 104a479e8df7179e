// The device feature: the root of a feature model, which knows the model's host through which the
// whole tree reaches the engine context and the host behind it.
#pragma once

#include "features/Feature.h"

namespace tavui {

class DevFeature : public Feature {
public:
    DevFeature(const char16_t* name, int32_t valueType, const char16_t* initialText)
        : Feature(name, valueType, initialText) {}

    // A device feature placed below another feature (a "device" type inside a description) is part of
    // that tree: it answers its tree's root and context, so its subtree still reaches the host.
    iContext* context() override;
    iFeature* root() override { return rawParent() ? rawParent()->root() : this; }
    ModelHost* ownHost() override { return m_host; }
    // The host does not count: it owns the root and clears this pointer when it lets go of it.
    void setHost(ModelHost* host) { m_host = host; }

protected:
    Feature* makeEmptyCopy() override;

private:
    ModelHost* m_host = nullptr;
};

} // namespace tavui
