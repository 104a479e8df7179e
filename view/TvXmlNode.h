// One node of a loaded XML document as the engine's readers see it: name, DOM node type, value, and
// its attributes and children as lists that are built on first use and kept.
#pragma once

#include "view/TvXmlAttributeList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;

namespace tavui {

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

    // Wraps a node of a document that TvXmlDocument loaded; the document must outlive the wrapper.
    TvXmlNode(_xmlDoc* document, _xmlNode* node);
    // A node that stands for no tree node of its own (a namespace declaration shown as an attribute):
    // it has the given name, type and value and no attributes or children.
    TvXmlNode(std::u16string name, int32_t type, std::u16string value);
    ~TvXmlNode();
    TvXmlNode(const TvXmlNode&) = delete;
    TvXmlNode& operator=(const TvXmlNode&) = delete;

    const std::u16string& name() const { return m_name; }
    int32_t type() const { return m_type; }
    // The node's text for attributes, text, CDATA sections, comments and processing instructions;
    // empty for every other type.
    const std::u16string& value() const { return m_value; }

    // Elements list their attributes in document order, namespace declarations first; every other
    // node has none.
    TvXmlAttributeList& attributes();
    // Elements, the document and attributes list their child nodes in document order.
    TvXmlAttributeList& children();
    // The value of the attribute called name exactly, or null when there is none.
    const std::u16string* attribute(std::u16string_view name);

private:
    // Absent until first asked for; held in place to spare an allocation per list.
    std::optional<TvXmlAttributeList> m_attributes;
    std::optional<TvXmlAttributeList> m_children;
    _xmlDoc* m_document{nullptr};
    std::u16string m_name;
    _xmlNode* m_node{nullptr};
    int32_t m_type{0};
    std::u16string m_value;
};

} // namespace tavui
