#include "view/TvXmlNode.h"

#include <libxml/tree.h>

#include <algorithm>
#include <new>
#include <tvp/text.h>

namespace tavui {

namespace {

std::u16string fromXml(const xmlChar* text) {
    return text ? tvp::fromUtf8(reinterpret_cast<const char*>(text)) : std::u16string();
}

bool isXmlBlank(xmlChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whitespace-only text is not a node here, as in a DOM that does not preserve white space: a reader
// sees the same tree whatever the document's indentation. The parser drops most of it already; what it
// keeps (next to other text, or where xml:space asks for it) is skipped when the children are wrapped.
bool isListed(const xmlNode* node) {
    if (node->type == XML_TEXT_NODE) {
        for (const xmlChar* p = node->content; p && *p; ++p) {
            if (!isXmlBlank(*p)) {
                return true;
            }
        }
        return false;
    }
    return true;
}

// Whether want starts with text, a UTF-8 string of the tree; if so, that start is taken off want.
// Plain ASCII, the usual case, is compared in place.
bool consume(const xmlChar* text, std::u16string_view& want) {
    size_t i = 0;
    for (; text[i]; ++i) {
        if (text[i] >= 0x80) {
            // Every unit before i matched, so i is within want.
            const std::u16string rest = tvp::fromUtf8(reinterpret_cast<const char*>(text + i));
            if (want.substr(i, rest.size()) != rest) {
                return false;
            }
            want.remove_prefix(i + rest.size());
            return true;
        }
        if (i >= want.size() || want[i] != text[i]) {
            return false;
        }
    }
    want.remove_prefix(i);
    return true;
}

// Whether the qualified name prefix:local (or local without a prefix) is exactly want.
bool hasName(const xmlChar* prefix, const xmlChar* local, std::u16string_view want) {
    if (prefix) {
        if (!consume(prefix, want) || want.empty() || want[0] != u':') {
            return false;
        }
        want.remove_prefix(1);
    }
    return local && consume(local, want) && want.empty();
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

TvXmlNode::TvXmlNode(TvXmlArena& arena, _xmlDoc* document, _xmlNode* node)
    : m_arena(&arena), m_document(document), m_node(node) {
    m_type = node ? domType(node->type) : 0;
}

TvXmlNode::TvXmlNode(_xmlNs* declaration) : m_declaration(declaration), m_type(kAttribute) {}

TvXmlNode::~TvXmlNode() = default;

void TvXmlNode::makeName() const {
    m_nameReady = true;
    if (m_declaration) {
        m_name = u"xmlns";
        if (m_declaration->prefix) {
            m_name += u':';
            m_name += fromXml(m_declaration->prefix);
        }
        return;
    }
    if (!m_node) {
        return;
    }
    switch (m_node->type) {
    case XML_ELEMENT_NODE:
        m_name = qualifiedName(m_node->name, m_node->ns);
        break;
    case XML_ATTRIBUTE_NODE: {
        auto* attr = reinterpret_cast<xmlAttr*>(m_node);
        m_name = qualifiedName(attr->name, attr->ns);
        break;
    }
    case XML_TEXT_NODE:
        m_name = u"#text";
        break;
    case XML_CDATA_SECTION_NODE:
        m_name = u"#cdata-section";
        break;
    case XML_COMMENT_NODE:
        m_name = u"#comment";
        break;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        m_name = u"#document";
        break;
    case XML_DOCUMENT_FRAG_NODE:
        m_name = u"#document-fragment";
        break;
    default:
        m_name = fromXml(m_node->name);
        break;
    }
}

void TvXmlNode::makeValue() const {
    m_valueReady = true;
    if (m_declaration) {
        m_value = fromXml(m_declaration->href);
        return;
    }
    if (!m_node) {
        return;
    }
    switch (m_node->type) {
    case XML_ATTRIBUTE_NODE: {
        // The value with every entity and character reference replaced. A value that is one text node,
        // the usual case, is read in place.
        xmlNode* only = m_node->children;
        if (only && !only->next && only->type == XML_TEXT_NODE) {
            m_value = fromXml(only->content);
        } else if (only) {
            xmlChar* text = xmlNodeListGetString(m_document, only, 1);
            m_value = fromXml(text);
            xmlFree(text);
        }
        break;
    }
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        m_value = fromXml(m_node->content);
        break;
    default:
        break;
    }
}

TvXmlAttributeList& TvXmlNode::attributes() {
    if (m_attributesBuilt) {
        return m_attributes;
    }
    m_attributesBuilt = true;
    if (!m_node || m_node->type != XML_ELEMENT_NODE) {
        return m_attributes;
    }
    size_t count = 0;
    for (xmlNs* ns = m_node->nsDef; ns; ns = ns->next) {
        ++count;
    }
    for (xmlAttr* attr = m_node->properties; attr; attr = attr->next) {
        ++count;
    }
    if (count == 0) {
        return m_attributes;
    }
    TvXmlNode* run = m_arena->allocate(count);
    TvXmlNode* next = run;
    // The tree keeps namespace declarations apart from the other attributes; a DOM lists them first.
    for (xmlNs* ns = m_node->nsDef; ns; ns = ns->next) {
        new (next++) TvXmlNode(ns);
    }
    for (xmlAttr* attr = m_node->properties; attr; attr = attr->next) {
        new (next++) TvXmlNode(*m_arena, m_document, reinterpret_cast<xmlNode*>(attr));
    }
    m_arena->adopt(run, count);
    m_attributes = TvXmlAttributeList(run, count);
    return m_attributes;
}

TvXmlAttributeList& TvXmlNode::children() {
    if (m_childrenBuilt) {
        return m_children;
    }
    m_childrenBuilt = true;
    if (!m_node) {
        return m_children;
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
        return m_children;
    }
    size_t count = 0;
    for (xmlNode* child = m_node->children; child; child = child->next) {
        count += domType(child->type) != 0 && isListed(child) ? 1 : 0;
    }
    if (count == 0) {
        return m_children;
    }
    TvXmlNode* run = m_arena->allocate(count);
    TvXmlNode* next = run;
    for (xmlNode* child = m_node->children; child; child = child->next) {
        if (domType(child->type) != 0 && isListed(child)) {
            new (next++) TvXmlNode(*m_arena, m_document, child);
        }
    }
    m_arena->adopt(run, count);
    m_children = TvXmlAttributeList(run, count);
    return m_children;
}

const std::u16string* TvXmlNode::attribute(std::u16string_view name) {
    if (!m_node || m_node->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    size_t index = 0;
    for (xmlNs* ns = m_node->nsDef; ns; ns = ns->next, ++index) {
        if (hasName(ns->prefix ? BAD_CAST "xmlns" : nullptr, ns->prefix ? ns->prefix : BAD_CAST "xmlns", name)) {
            return &attributes().getNode(index).value();
        }
    }
    for (xmlAttr* attr = m_node->properties; attr; attr = attr->next, ++index) {
        if (hasName(attr->ns ? attr->ns->prefix : nullptr, attr->name, name)) {
            return &attributes().getNode(index).value();
        }
    }
    return nullptr;
}

TvXmlArena::~TvXmlArena() {
    for (auto run = m_runs.rbegin(); run != m_runs.rend(); ++run) {
        for (size_t i = 0; i < run->second; ++i) {
            run->first[i].~TvXmlNode();
        }
    }
}

TvXmlNode* TvXmlArena::allocate(size_t count) {
    const size_t bytes = count * sizeof(TvXmlNode);
    if (bytes > m_left) {
        const size_t blockBytes = std::max(count, kBlockNodes) * sizeof(TvXmlNode);
        m_blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(blockBytes));
        m_next = m_blocks.back().get();
        m_left = blockBytes;
    }
    auto* run = reinterpret_cast<TvXmlNode*>(m_next);
    // The run is listed now, empty, so that adopting it cannot fail once its nodes are made.
    m_runs.emplace_back(run, 0);
    m_next += bytes;
    m_left -= bytes;
    return run;
}

void TvXmlArena::adopt(TvXmlNode* first, size_t count) {
    if (!m_runs.empty() && m_runs.back().first == first) {
        m_runs.back().second = count;
    }
}

} // namespace tavui
