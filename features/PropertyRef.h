// A property reference: a child that stands for all the present children of its target, so that one
// group of features can appear under several parents. Its changes are reported to its own parent.
#pragma once

#include "features/ReferenceFeature.h"

namespace tavui {

class PropertyRef : public ReferenceFeature {
public:
    PropertyRef(const char16_t* name, int32_t valueType, const char16_t* targetPath);

    int32_t relation(int32_t code, iFeature* sender, int32_t level) override;
    int32_t kind() override { return kTavPropertyReference; }
    iPropertyIterator* children() override;
    iFeature* childAt(int32_t index) override { return expandedAt(index); }
    Feature* lookupBase() override;
    PropertyRef* asPropertyRef() override { return this; }

    // The target's present children as this reference contributes them. A reference met again while
    // its own expansion is under way contributes nothing, so that references that lead into each
    // other cannot recurse without end.
    int32_t expandedCount();
    iFeature* expandedAt(int32_t index);
    bool insertExpanded(int32_t index, Feature* child);
    bool removeExpanded(int32_t index);

protected:
    Feature* makeEmptyCopy() override;
    bool acceptsTarget(Feature* found) override;

private:
    void mergeTargetRecord(int32_t level);

    bool m_expanding = false;
};

} // namespace tavui
