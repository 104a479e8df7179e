// The script object of a procedure: "execute" asks the host to run it and answers the procedure's
// result; its children are found by name. It has no value methods and no events.
#pragma once

#include "features/script/BaseScriptObj.h"

namespace tavui {

class ProcScriptObj final : public BaseScriptObj {
public:
    using BaseScriptObj::BaseScriptObj;

    bool describeName(const OLECHAR* name, IxsAttributes* sink) override;
    HRESULT invoke(const OLECHAR* name, IxsParameters* params) override;
};

} // namespace tavui
