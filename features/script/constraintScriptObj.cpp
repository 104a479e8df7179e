/*
 * Builds a constraint's items: the expressions its base reports true, each published through
 * featureProxy, with the base held during the walk.
 */
#include "features/script/constraintScriptObj.h"

#include "features/ConstraintFeature.h"

namespace tavui {

void constraintScriptObj::buildItems() {
    auto* constraint = dynamic_cast<ConstraintFeature*>(m_feature ? m_feature->lookupBase() : nullptr);
    if (!constraint) {
        return;
    }
    Ref<Feature> hold(constraint);
    for (iFeature* expression : constraint->trueExpressions()) {
        addItem(featureProxy(expression));
    }
}

} // namespace tavui
