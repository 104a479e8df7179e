// The script object of a constraint: its items are the child expressions that read true now, in child
// order, made again whenever one of them changes.
#pragma once

#include "features/script/modScriptObjColl.h"

namespace tavui {

class constraintScriptObj final : public modScriptObjColl {
public:
    explicit constraintScriptObj(Feature* feature) : modScriptObjColl(feature, true, ItemSource::kSelf) {}

protected:
    void buildItems() override;
};

} // namespace tavui
