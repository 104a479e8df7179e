#include "features/DevFeature.h"

#include "entry/uiContext.h"

iContext* DevFeature::context() {
    if (m_parent) {
        return m_parent->context();
    }
    return m_context;
}

Feature* DevFeature::makeEmptyCopy() {
    return new DevFeature(m_name.c_str(), m_valueType, m_initialText ? m_initialText->c_str() : nullptr);
}
