/*
 * Resolves text and candidate features against the owner's "Options" child. parse stores a
 * reference to the option the text names, and acceptsFeature checks the name alone. Missing text,
 * feature, owner or options answers 1.
 */
#include "features/OptionValue.h"

#include "features/Feature.h"

namespace tavui {

Feature* OptionValue::options() const {
    return m_owner ? m_owner->asFeature()->ownChild(u"Options") : nullptr;
}

int32_t OptionValue::parse(const char16_t* text) {
    Feature* list = options();
    if (!text || !list) {
        return 1;
    }
    Feature* found = Feature::fromInterface(list->find(text));
    if (!found) {
        return 1;
    }
    setReference(found, false);
    m_set = true;
    return 0;
}

int32_t OptionValue::acceptsFeature(iFeature* feature) {
    Feature* list = options();
    if (!feature || !list) {
        return 1;
    }
    return list->find(feature->name()) ? 0 : 1;
}

} // namespace tavui
