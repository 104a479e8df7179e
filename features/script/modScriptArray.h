// The script object of an array feature: its elements through "size", "getItem", "setItem", "addItem",
// "insertItem" and "delItem" (positions are 1-based), besides its children by name and its events.
#pragma once

#include "features/script/modScriptObjColl.h"

namespace tavui {

class modScriptArray final : public modScriptObjColl {
public:
    using modScriptObjColl::modScriptObjColl;

    bool describeName(const OLECHAR* name, IxsAttributes* sink) override;
    HRESULT invoke(const OLECHAR* name, IxsParameters* params) override;

protected:
    bool valueMethods() const override { return false; }
};

} // namespace tavui
