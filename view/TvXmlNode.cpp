#include "view/TvXmlNode.h"

#include <libxml/tree.h>
#include <tvp/text.h>

namespace tavui {

namespace {

std::u16string fromXml(const xmlChar* text) {
    return text ? tvp::fromUtf8(reinterpret_cast<const char*>(text)) : std::u16string();
}

// "prefix:local" when the node is in a prefixed namespace, else the local name.
std::u16string qualifiedName(const xmlChar* name, const xmlNs* ns) {
    std::u16string result;
    if (ns && ns->prefix) {
        result = fromXml(ns->prefix);
        result += u':';
    }
    result += fromXml(name);
    return result;
}

// The DOM type number of a tree node. Declarations inside a document type have no DOM node of their
// own except entities; the document's type declaration itself is type 10.
int32_t domType(xmlElementType type) {
    switch (type) {
    case XML_ELEMENT_NODE:
        return TvXmlNode::kElement;
    case XML_ATTRIBUTE_NODE:
        return TvXmlNode::kAttribute;
    case XML_TEXT_NODE:
        return TvXmlNode::kText;
    case XML_CDATA_SECTION_NODE:
        return TvXmlNode::kCdataSection;
    case XML_ENTITY_REF_NODE:
        return TvXmlNode::kEntityReference;
    case XML_ENTITY_NODE:
    case XML_ENTITY_DECL:
        return TvXmlNode::kEntity;
    case XML_PI_NODE:
        return TvXmlNode::kProcessingInstruction;
    case XML_COMMENT_NODE:
        return TvXmlNode::kComment;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return TvXmlNode::kDocument;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE:
        return TvXmlNode::kDocumentType;
    case XML_DOCUMENT_FRAG_NODE:
        return TvXmlNode::kDocumentFragment;
    case XML_NOTATION_NODE:
        return TvXmlNode::kNotation;
    default:
        return 0;
    }
}

} // namespace

TvXmlNode::TvXmlNode(_xmlDoc* document, _xmlNode* node) : m_document(document), m_node(node) {
    if (!node) {
        return;
    }
    m_type = domType(node->type);
    switch (node->type) {
    case XML_ELEMENT_NODE:
        m_name = qualifiedName(node->name, node->ns);
        break;
    case XML_ATTRIBUTE_NODE: {
        auto* attr = reinterpret_cast<xmlAttr*>(node);
        m_name = qualifiedName(attr->name, attr->ns);
        // The value with every entity and character reference replaced. A value that is one text node,
        // the usual case, is read in place.
        xmlNode* only = attr->children;
        if (only && !only->next && only->type == XML_TEXT_NODE) {
            m_value = fromXml(only->content);
        } else if (only) {
            xmlChar* text = xmlNodeListGetString(document, only, 1);
            m_value = fromXml(text);
            xmlFree(text);
        }
        break;
    }
    case XML_TEXT_NODE:
        m_name = u"#text";
        m_value = fromXml(node->content);
        break;
    case XML_CDATA_SECTION_NODE:
        m_name = u"#cdata-section";
        m_value = fromXml(node->content);
        break;
    case XML_COMMENT_NODE:
        m_name = u"#comment";
        m_value = fromXml(node->content);
        break;
    case XML_PI_NODE:
        m_name = fromXml(node->name);
        m_value = fromXml(node->content);
        break;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        m_name = u"#document";
        break;
    case XML_DOCUMENT_FRAG_NODE:
        m_name = u"#document-fragment";
        break;
    default:
        m_name = fromXml(node->name);
        break;
    }
}

TvXmlNode::TvXmlNode(std::u16string name, int32_t type, std::u16string value)
    : m_name(std::move(name)), m_type(type), m_value(std::move(value)) {}

TvXmlNode::~TvXmlNode() = default;

TvXmlAttributeList& TvXmlNode::attributes() {
    if (m_attributes) {
        return *m_attributes;
    }
    m_attributes.emplace();
    if (m_node && m_node->type == XML_ELEMENT_NODE) {
        size_t count = 0;
        for (xmlNs* ns = m_node->nsDef; ns; ns = ns->next) {
            ++count;
        }
        for (xmlAttr* attr = m_node->properties; attr; attr = attr->next) {
            ++count;
        }
        m_attributes->reserve(count);
        // The tree keeps namespace declarations apart from the other attributes; a DOM shows them as
        // attributes named "xmlns" or "xmlns:prefix".
        for (xmlNs* ns = m_node->nsDef; ns; ns = ns->next) {
            std::u16string name = u"xmlns";
            if (ns->prefix) {
                name += u':';
                name += fromXml(ns->prefix);
            }
            m_attributes->append(std::make_unique<TvXmlNode>(std::move(name), kAttribute, fromXml(ns->href)));
        }
        for (xmlAttr* attr = m_node->properties; attr; attr = attr->next) {
            m_attributes->append(std::make_unique<TvXmlNode>(m_document, reinterpret_cast<xmlNode*>(attr)));
        }
    }
    return *m_attributes;
}

TvXmlAttributeList& TvXmlNode::children() {
    if (m_children) {
        return *m_children;
    }
    m_children.emplace();
    if (!m_node) {
        return *m_children;
    }
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
        break;
    default:
        // Text-like nodes have no children; the declarations under a document type are not listed.
        return *m_children;
    }
    size_t count = 0;
    for (xmlNode* child = m_node->children; child; child = child->next) {
        count += domType(child->type) != 0 ? 1 : 0;
    }
    m_children->reserve(count);
    for (xmlNode* child = m_node->children; child; child = child->next) {
        if (domType(child->type) != 0) {
            m_children->append(std::make_unique<TvXmlNode>(m_document, child));
        }
    }
    return *m_children;
}

const std::u16string* TvXmlNode::attribute(std::u16string_view name) {
    return attributes().findByName(name);
}

} // namespace tavui
