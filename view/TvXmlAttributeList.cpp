/*
 * Reaches the nodes by indexing from m_first, so a list is valid only while the storage it points
 * into lives; findByName searches linearly in list order.
 */
#include "view/TvXmlAttributeList.h"

#include "tavui/host.h"
#include "view/TvXmlNode.h"

namespace tavui {

TvXmlNode& TvXmlAttributeList::getNode(size_t index) const {
    if (index >= m_count) {
        throw TavTextException("TvXmlAttributeList.getNode- index out of range");
    }
    return m_first[index];
}

const std::u16string* TvXmlAttributeList::findByName(std::u16string_view name) const {
    for (size_t i = 0; i < m_count; ++i) {
        if (m_first[i].name() == name) {
            return &m_first[i].value();
        }
    }
    return nullptr;
}

} // namespace tavui
