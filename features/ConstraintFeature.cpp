#include "features/ConstraintFeature.h"

#include "features/Ref.h"
#include "features/ScopedFlag.h"
#include "features/iModScriptObject.h"

namespace tavui {

namespace {

bool readsTrue(iFeature* expression) {
    iValue* value = expression->value();
    bool truth = false;
    return value && value->asBool(&truth) == 0 && truth;
}

} // namespace

bool ConstraintFeature::compute() {
    // A child expression that reads this constraint back would start the computation again; the inner
    // attempt sees nothing true.
    if (m_computing) {
        return false;
    }
    Ref<Feature> hold(this);
    ScopedFlag computing(m_computing);
    bool result = false;
    int32_t count = presentChildCount();
    for (int32_t i = 0; i < count && !result; ++i) {
        iFeature* child = childAt(i);
        result = child && child->kind() == kTavExpression && readsTrue(child);
    }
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
    case kRelationValueChanged: {
        Ref<Feature> hold(this);
        if (iModScriptObject* object = ownScriptObject()) {
            // The script object rebuilds its items, the expressions that are true now.
            object->setItemsFrom(this);
        }
        if (iValue* v = value()) {
            v->assignBool(compute());
        }
        return 0;
    }
    case kRelationResolve:
        Feature::relation(code, sender, level);
        listenToChildExpressions();
        return 0;
    default:
        return Feature::relation(code, sender, level);
    }
}

int32_t ConstraintFeature::notify(OwnerNotice notice, void* data, bool hostApply) {
    if (notice != kNoticeNeedData) {
        return Feature::notify(notice, data, hostApply);
    }
    // Unlike an expression, a constraint announces its first value: whoever shows constraints learns
    // of it as of any change.
    if (iValue* v = value()) {
        v->assignBool(compute());
    }
    return 0;
}

} // namespace tavui
