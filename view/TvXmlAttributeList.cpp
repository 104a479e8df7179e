#include "view/TvXmlAttributeList.h"

#include "tavui/host.h"
#include "view/TvXmlNode.h"

namespace tavui {

TvXmlAttributeList::TvXmlAttributeList() = default;
TvXmlAttributeList::~TvXmlAttributeList() = default;

TvXmlNode& TvXmlAttributeList::getNode(size_t index) const {
    if (index >= m_nodes.size()) {
        throw TavTextException("TvXmlAttributeList.getNode- index out of range");
    }
    return *m_nodes[index];
}

TvXmlNode* TvXmlAttributeList::at(size_t index) const {
    return index < m_nodes.size() ? m_nodes[index].get() : nullptr;
}

const std::u16string* TvXmlAttributeList::findByName(std::u16string_view name) const {
    for (const auto& node : m_nodes) {
        if (node->name() == name) {
            return &node->value();
        }
    }
    return nullptr;
}

void TvXmlAttributeList::append(std::unique_ptr<TvXmlNode> node) {
    if (node) {
        m_nodes.push_back(std::move(node));
    }
}

} // namespace tavui
