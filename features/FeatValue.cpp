#include "features/FeatValue.h"

#include <cstring>
#include <utility>

#include <winerror.h>

#include "features/Feature.h"
#include "features/iModScriptObject.h"
#include "automation/IxsObjectProxy.h"
#include "script/IxsParameters.h"

namespace tavui {

FeatValue::~FeatValue() {
    dropReference();
}

void FeatValue::dropReference() {
    // Forget first: releasing the feature can come back here through the owner's relations.
    Feature* old = std::exchange(m_feature, nullptr);
    bool listening = std::exchange(m_listening, false);
    if (!old) {
        return;
    }
    if (listening && m_owner) {
        old->removeListener(m_owner->asFeature());
    }
    if (m_countsReference) {
        old->release();
    }
}

void FeatValue::setReference(Feature* feature, bool listen) {
    if (feature && m_countsReference) {
        feature->retain();
    }
    dropReference();
    m_feature = feature;
    if (feature && listen && m_owner) {
        feature->addListener(m_owner->asFeature());
        m_listening = true;
    }
}

int32_t FeatValue::parse(const char16_t* text) {
    if (!text || !m_owner) {
        return 1;
    }
    Feature* found = Feature::fromInterface(m_owner->asFeature()->find(text));
    if (!found || acceptsFeature(found) != 0) {
        return 1;
    }
    setReference(found, true);
    m_set = true;
    return 0;
}

iValueBase* FeatValue::clone(iFeature* owner) {
    FeatValue* copy = makeEmpty(ownerOf(owner));
    if (m_set) {
        copy->setReference(m_feature, m_listening);
        copy->m_set = true;
    }
    return copy;
}

int32_t FeatValue::asRaw(TypedValue::Payload* out) {
    if (int32_t r = beginRead(out)) {
        return r;
    }
    std::memset(out, 0, sizeof *out);
    out->feature = m_feature;
    return 0;
}

int32_t FeatValue::toParams(IxsParameters* params) {
    if (int32_t r = beginRead(params)) {
        return r;
    }
    // The feature is handed over as its script object's proxy, published on demand; a feature that
    // cannot be shown to scripts (its tree is not published) has nothing to hand over.
    iModScriptObject* object = m_feature ? m_feature->scriptObject() : nullptr;
    IxsObjectProxy* proxy = object ? object->proxy() : nullptr;
    if (!proxy) {
        return 1;
    }
    return params->setObject(proxy);
}

int32_t FeatValue::asFeature(iFeature** out) {
    if (int32_t r = beginRead(out)) {
        return r;
    }
    *out = m_feature;
    return 0;
}

int32_t FeatValue::assignTyped(const TypedValue::Payload* payload, int32_t typeCode) {
    if (!checkTyped(payload, typeCode, kTavFeature)) {
        return 1;
    }
    return assignFeature(payload->feature);
}

int32_t FeatValue::assignFeature(iFeature* candidate) {
    Feature* feature = Feature::fromInterface(candidate);
    if (candidate && !feature) {
        // Only the engine's own features can be referred to: the reference takes part in listening.
        return 1;
    }
    int32_t r = acceptsFeature(feature);
    if (r != 0) {
        return r;
    }
    TypedValue::Payload p;
    std::memset(&p, 0, sizeof p);
    p.feature = feature;
    r = notifyBefore(p);
    if (r != 0) {
        return r;
    }
    setReference(feature, true);
    m_set = true;
    notifyAfter();
    return 0;
}

int32_t FeatValue::acceptsFeature(iFeature* feature) {
    if (!m_owner) {
        return 0;
    }
    return m_owner->notify(kNoticeAccept, feature, m_hostApply);
}

// A script hands a feature over as the proxy of its script object; the script object knows its feature.
// Anything else (a number, a text, an object of another kind) is not a feature.
Feature* FeatValue::featureFromParams(IxsParameters* params, int32_t* result) {
    IxsObjectProxy* proxy = nullptr;
    HRESULT hr = params->getObject(&proxy, 0);
    if (FAILED(hr) || !proxy) {
        *result = 1;
        return nullptr;
    }
    auto* object = dynamic_cast<iModScriptObject*>(proxy->getScriptable());
    Feature* feature = object ? Feature::fromInterface(object->feature()) : nullptr;
    *result = feature ? 0 : 1;
    return feature;
}

int32_t FeatValue::assignFromParams(IxsParameters* params) {
    if (!params) {
        return 1;
    }
    int32_t r = 0;
    Feature* feature = featureFromParams(params, &r);
    return r != 0 ? r : assignFeature(feature);
}

int32_t FeatValue::acceptsParams(IxsParameters* params) {
    if (!params) {
        return 1;
    }
    int32_t r = 0;
    Feature* feature = featureFromParams(params, &r);
    return r != 0 ? r : acceptsFeature(feature);
}

} // namespace tavui
