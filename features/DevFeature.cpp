/*
 * Gives the device feature its context: a nested device asks its parent, and a top-level one asks
 * its host.
 */
#include "features/DevFeature.h"

namespace tavui {

iContext* DevFeature::context() {
    if (rawParent()) {
        return rawParent()->context();
    }
    return m_host ? m_host->hostContext() : nullptr;
}

Feature* DevFeature::makeEmptyCopy() {
    const auto& text = initialText();
    return new DevFeature(name(), valueType(), text ? text->c_str() : nullptr);
}

} // namespace tavui
