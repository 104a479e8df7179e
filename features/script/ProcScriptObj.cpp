#include "features/script/ProcScriptObj.h"

#include <string_view>

#include "automation/IxsObjectProxy.h"
#include "features/Feature.h"
#include "features/Ref.h"

namespace tavui {

bool ProcScriptObj::describeName(const OLECHAR* name, IxsAttributes* sink) {
    if (!name || !sink) {
        return false;
    }
    if (describeFeature(name, sink)) {
        return true;
    }
    return std::u16string_view(name) == u"execute" && sink->addMethod(name);
}

HRESULT ProcScriptObj::invoke(const OLECHAR* name, IxsParameters* params) {
    if (!name || std::u16string_view(name) != u"execute" || !params || !m_feature) {
        return S_FALSE;
    }
    Ref<Feature> hold(m_feature);
    if (int32_t answer = m_feature->hostRequest(kTavRunProcedure)) {
        // The host did not run it. Its answer is passed on as it came: a failure code raises a script
        // error, any other answer leaves the call without a result.
        return answer;
    }
    iValue* value = m_feature->value();
    int16_t result = 0;
    if (value && value->asShort(&result) == 0) {
        return params->setShort(result);
    }
    return S_OK;
}

} // namespace tavui
