// An ordered list of XML node wrappers: the attributes of one node, or its children. The wrappers lie
// side by side in the storage of the document they belong to, which owns them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavui {

class TvXmlNode;

class TvXmlAttributeList {
public:
    TvXmlAttributeList() = default;
    TvXmlAttributeList(TvXmlNode* first, size_t count) : m_first(first), m_count(count) {}

    size_t count() const { return m_count; }
    // Raises "TvXmlAttributeList.getNode- index out of range" when index is not below count().
    TvXmlNode& getNode(size_t index) const;
    // The node at index, or null when index is not below count().
    inline TvXmlNode* at(size_t index) const;
    // The value of the first node whose name equals name exactly, or null. The text lives as long as
    // the list.
    const std::u16string* findByName(std::u16string_view name) const;

    // Range-for over the nodes in list order.
    class Iterator {
    public:
        explicit Iterator(TvXmlNode* at) : m_at(at) {}
        TvXmlNode& operator*() const { return *m_at; }
        inline Iterator& operator++();
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        TvXmlNode* m_at;
    };
    Iterator begin() const { return Iterator(m_first); }
    inline Iterator end() const;

private:
    TvXmlNode* m_first{nullptr};
    size_t m_count{0};
};

} // namespace tavui

// The inline members above need the complete node type.
#include "view/TvXmlNode.h"
