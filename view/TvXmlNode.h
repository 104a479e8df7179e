// One node of a loaded XML document as the engine's readers see it: name, DOM node type, value, and
// its attributes and children as lists that are built on first use and kept. Names and values are
// converted to UTF-16 when first asked for, so a reader pays only for what it reads.
#pragma once

#include "view/TvXmlAttributeList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;
struct _xmlNs;

namespace tavui {

class TvXmlArena;

class TvXmlNode {
public:
    // DOM node type numbers.
    enum Type : int32_t {
        kElement = 1,
        kAttribute = 2,
        kText = 3,
        kCdataSection = 4,
        kEntityReference = 5,
        kEntity = 6,
        kProcessingInstruction = 7,
        kComment = 8,
        kDocument = 9,
        kDocumentType = 10,
        kDocumentFragment = 11,
        kNotation = 12,
    };

    // Wraps a node of a document that TvXmlDocument loaded; the document must outlive the wrapper, and
    // the wrappers of its attributes and children are made in arena.
    TvXmlNode(TvXmlArena& arena, _xmlDoc* document, _xmlNode* node);
    // A namespace declaration, which the tree keeps apart from the attributes, shown as an attribute
    // named "xmlns" or "xmlns:prefix".
    TvXmlNode(_xmlNs* declaration);
    ~TvXmlNode();
    TvXmlNode(const TvXmlNode&) = delete;
    TvXmlNode& operator=(const TvXmlNode&) = delete;

    const std::u16string& name() const {
        if (!m_nameReady) {
            makeName();
        }
        return m_name;
    }
    int32_t type() const { return m_type; }
    // The node's text for attributes, text, CDATA sections, comments and processing instructions;
    // empty for every other type.
    const std::u16string& value() const {
        if (!m_valueReady) {
            makeValue();
        }
        return m_value;
    }

    // Elements list their attributes in document order, namespace declarations first; every other
    // node has none.
    TvXmlAttributeList& attributes();
    // Elements, the document and attributes list their child nodes in document order.
    TvXmlAttributeList& children();
    // The value of the attribute called name exactly, or null when there is none. Found in the
    // parser's own list, so only the value found is converted.
    const std::u16string* attribute(std::u16string_view name);

private:
    void makeName() const;
    void makeValue() const;

    TvXmlArena* m_arena{nullptr};
    _xmlDoc* m_document{nullptr};
    _xmlNode* m_node{nullptr};
    _xmlNs* m_declaration{nullptr};
    int32_t m_type{0};
    bool m_attributesBuilt{false};
    bool m_childrenBuilt{false};
    mutable bool m_nameReady{false};
    mutable bool m_valueReady{false};
    TvXmlAttributeList m_attributes;
    TvXmlAttributeList m_children;
    mutable std::u16string m_name;
    mutable std::u16string m_value;
};

// The wrappers of one loaded tree. They are made in runs, all the children of one node or all the
// attributes of one element at a time, side by side in large blocks, and destroyed together with the
// tree, which spares an allocation per wrapper and per list.
class TvXmlArena {
public:
    TvXmlArena() = default;
    ~TvXmlArena();
    TvXmlArena(const TvXmlArena&) = delete;
    TvXmlArena& operator=(const TvXmlArena&) = delete;

    // Uninitialised room for count nodes in a row. The caller constructs every one of them and then
    // hands the run back with adopt.
    TvXmlNode* allocate(size_t count);
    void adopt(TvXmlNode* first, size_t count);

private:
    static constexpr size_t kBlockNodes = 512;
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    unsigned char* m_next{nullptr};
    size_t m_left{0};
    std::vector<std::pair<TvXmlNode*, size_t>> m_runs;
};

TvXmlNode* TvXmlAttributeList::at(size_t index) const {
    return index < m_count ? m_first + index : nullptr;
}

TvXmlAttributeList::Iterator& TvXmlAttributeList::Iterator::operator++() {
    ++m_at;
    return *this;
}

TvXmlAttributeList::Iterator TvXmlAttributeList::end() const {
    return Iterator(m_first + m_count);
}

} // namespace tavui
