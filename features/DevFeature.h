// The device feature: the root of a feature model, which knows the engine context through which the
// whole tree reaches the host.
#pragma once

#include "features/Feature.h"

class DevFeature : public Feature {
public:
    DevFeature(const char16_t* name, int32_t valueType, const char16_t* initialText)
        : Feature(name, valueType, initialText) {}

    // A device feature placed below another feature (a "device" type inside a description) is part of
    // that tree: it answers its tree's root and context, so its subtree still reaches the host.
    iContext* context() override;
    iFeature* root() override { return m_parent ? m_parent->root() : this; }
    uiContext* ownContext() override { return m_context; }
    // The context does not count: it owns the root and clears this pointer when it ends.
    void setContext(uiContext* context) { m_context = context; }

protected:
    Feature* makeEmptyCopy() override;

private:
    uiContext* m_context = nullptr;
};
