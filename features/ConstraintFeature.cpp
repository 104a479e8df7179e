#include "features/ConstraintFeature.h"

#include "features/Ref.h"
#include "features/iModScriptObject.h"

namespace {

bool readsTrue(iFeature* expression) {
    iValue* value = expression->value();
    bool truth = false;
    return value && value->asBool(&truth) == 0 && truth;
}

} // namespace

void ConstraintFeature::listenToChildExpressions() {
    int32_t count = presentChildCount();
    for (int32_t i = 0; i < count; ++i) {
        iFeature* child = childAt(i);
        if (child && child->kind() == kTavExpression) {
            // Remove-then-add keeps one registration however often the model is resolved.
            child->removeListener(this);
            child->addListener(this);
        }
    }
}

bool ConstraintFeature::compute() {
    // A child expression that reads this constraint back would start the computation again; the inner
    // attempt sees nothing true.
    if (m_computing) {
        return false;
    }
    Ref<Feature> hold(this);
    m_computing = true;
    bool result = false;
    int32_t count = presentChildCount();
    for (int32_t i = 0; i < count && !result; ++i) {
        iFeature* child = childAt(i);
        result = child && child->kind() == kTavExpression && readsTrue(child);
    }
    m_computing = false;
    return result;
}

std::vector<iFeature*> ConstraintFeature::trueExpressions() {
    std::vector<iFeature*> found;
    int32_t count = presentChildCount();
    for (int32_t i = 0; i < count; ++i) {
        iFeature* child = childAt(i);
        if (child && child->kind() == kTavExpression && readsTrue(child)) {
            found.push_back(child);
        }
    }
    return found;
}

int32_t ConstraintFeature::relation(int32_t code, iFeature* sender, int32_t level) {
    switch (code) {
    case 0: {
        Ref<Feature> hold(this);
        if (m_scriptObject) {
            // The script object rebuilds its items, the expressions that are true now.
            m_scriptObject->setItemsFrom(this);
        }
        if (iValue* v = value()) {
            v->assignBool(compute());
        }
        return 0;
    }
    case 5:
        Feature::relation(code, sender, level);
        listenToChildExpressions();
        return 0;
    default:
        return Feature::relation(code, sender, level);
    }
}

int32_t ConstraintFeature::notify(int32_t code, void* data, bool hostApply) {
    if (code != 3) {
        return Feature::notify(code, data, hostApply);
    }
    // Unlike an expression, a constraint announces its first value: whoever shows constraints learns
    // of it as of any change.
    if (iValue* v = value()) {
        v->assignBool(compute());
    }
    return 0;
}
