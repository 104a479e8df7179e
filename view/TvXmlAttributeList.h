// An ordered list of XML node wrappers: the attributes of one node, or its children.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavui {

class TvXmlNode;

class TvXmlAttributeList {
public:
    TvXmlAttributeList();
    ~TvXmlAttributeList();
    TvXmlAttributeList(const TvXmlAttributeList&) = delete;
    TvXmlAttributeList& operator=(const TvXmlAttributeList&) = delete;

    size_t count() const { return m_nodes.size(); }
    // Raises "TvXmlAttributeList.getNode- index out of range" when index is not below count().
    TvXmlNode& getNode(size_t index) const;
    // The node at index, or null when index is not below count().
    TvXmlNode* at(size_t index) const;
    // The value of the first node whose name equals name exactly, or null. The text lives as long as
    // the list.
    const std::u16string* findByName(std::u16string_view name) const;
    // Adds a node at the end; the list owns it from now on.
    void append(std::unique_ptr<TvXmlNode> node);
    // Makes room for count nodes in all.
    void reserve(size_t count) { m_nodes.reserve(count); }

    // Range-for over the nodes in list order.
    class Iterator {
    public:
        explicit Iterator(std::vector<std::unique_ptr<TvXmlNode>>::const_iterator at) : m_at(at) {}
        TvXmlNode& operator*() const { return **m_at; }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        std::vector<std::unique_ptr<TvXmlNode>>::const_iterator m_at;
    };
    Iterator begin() const { return Iterator(m_nodes.begin()); }
    Iterator end() const { return Iterator(m_nodes.end()); }

private:
    std::vector<std::unique_ptr<TvXmlNode>> m_nodes;
};

} // namespace tavui
