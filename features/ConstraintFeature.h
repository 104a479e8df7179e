// A constraint: a boolean feature that is true while at least one of its child expressions is true.
// It listens to its child expressions and recomputes when one of them changes; its script object keeps
// the list of the expressions that are currently true.
#pragma once

#include <vector>

#include "features/Feature.h"

namespace tavui {

class ConstraintFeature : public Feature {
public:
    explicit ConstraintFeature(const char16_t* name) : Feature(name, kTavBool, nullptr) {}

    int32_t kind() override { return kTavConstraint; }
    int32_t relation(int32_t code, iFeature* sender, int32_t level) override;
    int32_t notify(OwnerNotice notice, void* data, bool hostApply) override;

    // True when a child expression reads true (in child order, stopping at the first true one);
    // children that cannot be read count as false.
    bool compute();
    // The child expressions that read true now, in child order (borrowed).
    std::vector<iFeature*> trueExpressions();

protected:
    Feature* makeEmptyCopy() override { return new ConstraintFeature(name()); }

private:
    bool m_computing = false;
};

} // namespace tavui
