#include "features/ReferenceFeature.h"

namespace tavui {

int32_t ReferenceFeature::relation(int32_t code, iFeature* sender, int32_t level) {
    if (code == kRelationResolve) {
        resolve();
    } else if (code == kRelationReleased && m_target && sender == m_target) {
        setTarget(nullptr);
        return 0;
    }
    return Feature::relation(code, sender, level);
}

void ReferenceFeature::resolve() {
    // The old target goes first: the path is looked up from the reference itself, not through the
    // target it stands for.
    setTarget(nullptr);
    Feature* found = findTarget(m_targetPath);
    if (found && acceptsTarget(found)) {
        setTarget(found);
    }
}

void ReferenceFeature::setTarget(Feature* target) {
    if (m_target) {
        m_target->Feature::removeListener(this);
    }
    m_target = target;
    if (m_target) {
        m_target->Feature::addListener(this);
    }
}

} // namespace tavui
