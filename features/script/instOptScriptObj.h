// The script object of an installable option list. Its children are option slots, each an option list
// whose options may carry "isInstallable", "optionId" and "optionIndex"; a slot may lead to the next
// one through its reference "nextOptionLink". Scripts count, find, install and uninstall options.
#pragma once

#include <string>

#include "features/script/modScriptObjColl.h"

namespace tavui {

class instOptScriptObj final : public modScriptObjColl {
public:
    explicit instOptScriptObj(Feature* feature) : modScriptObjColl(feature, true, ItemSource::kSelf) {}

    bool describeName(const OLECHAR* name, IxsAttributes* sink) override;
    HRESULT getProperty(const OLECHAR* name, IxsParameters* params) override;
    HRESULT invoke(const OLECHAR* name, IxsParameters* params) override;

protected:
    bool valueMethods() const override { return false; }

private:
    // Selects the option of that name in the slot; an earlier selection moves one slot down the chain.
    // Answers 1 when the slot has no option of that name.
    int32_t install(Feature* slot, const std::u16string& optionName, int depth);
    // Empties the slot, moving the later slots' options up the chain.
    int32_t uninstall(Feature* slot, int depth);
    int32_t installedCount();
    int32_t availableCount();
};

} // namespace tavui
