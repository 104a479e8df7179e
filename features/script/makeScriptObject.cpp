/*
 * Chooses the script object class for a feature. scriptObjectKind() finds a kind by testing the
 * feature's class, and makeScriptObject() maps that kind and the value type to an object.
 * Procedures, constraints and installable option lists get their own classes. Any other feature
 * gets a collection when its value is a feature or not an array, and an array object for array
 * types. Its options become its items only when it is an option list whose value is a feature or
 * an array.
 */
#include "features/script/makeScriptObject.h"

#include "features/ConstraintFeature.h"
#include "features/InstOptListFeature.h"
#include "features/OptListFeature.h"
#include "features/ProcFeature.h"
#include "features/ValueFactory.h"
#include "features/script/ProcScriptObj.h"
#include "features/script/constraintScriptObj.h"
#include "features/script/instOptScriptObj.h"
#include "features/script/modScriptArray.h"
#include "features/script/modScriptObjColl.h"

namespace tavui {

iModScriptObject* makeScriptObject(Feature* feature, int32_t kind, int32_t valueType) {
    switch (kind) {
    case kTavProcedure:
        return new ProcScriptObj(feature);
    case kTavConstraint:
        return new constraintScriptObj(feature);
    case kTavInstallableOptionList:
        return new instOptScriptObj(feature);
    default:
        break;
    }
    const bool optionList = kind == kTavOptionList;
    if (valueType == kTavFeature) {
        return optionList ? new modScriptObjColl(feature, true, ItemSource::kOptions)
                          : new modScriptObjColl(feature, false, ItemSource::kNone);
    }
    if (!isArrayCode(valueType)) {
        return new modScriptObjColl(feature, false, ItemSource::kNone);
    }
    return optionList ? new modScriptArray(feature, true, ItemSource::kOptions)
                      : new modScriptArray(feature, false, ItemSource::kNone);
}

// The first cast that succeeds decides the kind; a feature of none of these classes is kTavPlain.
int32_t scriptObjectKind(Feature* feature) {
    if (dynamic_cast<ProcFeature*>(feature)) {
        return kTavProcedure;
    }
    if (dynamic_cast<ConstraintFeature*>(feature)) {
        return kTavConstraint;
    }
    if (dynamic_cast<InstOptListFeature*>(feature)) {
        return kTavInstallableOptionList;
    }
    if (dynamic_cast<OptListFeature*>(feature)) {
        return kTavOptionList;
    }
    return kTavPlain;
}

} // namespace tavui
