// One XML file loaded for the engine's readers (the UI document and the feature description in it).
//
// Loading is deliberately strict about hostile input: the file is read whole from the local file system
// up to a size limit, nothing is fetched from the network, external entities and external DTDs are never
// loaded (a document that declares an external entity is refused), entity expansion and element nesting
// are bounded, and so are the number of attributes of an element, the namespace declarations in scope and
// the length of an attribute value.
// Whitespace-only text nodes are left out, so a reader sees the same tree whatever the document's indentation.
// Every refusal, like a missing or malformed file, raises "Unable to load XML document".
#pragma once

#include "view/TvXmlAttributeList.h"
#include "view/TvXmlNode.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tavui {

class TvXmlDocument {
public:
    // Limits of what load accepts.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr size_t kMaxAttributeValueBytes = 1u << 20;
    static constexpr size_t kMaxEntityExpansionBytes = 1u << 20;
    static constexpr int kMaxDepth = 256;
    // Per element, namespace declarations included.
    static constexpr int kMaxAttributes = 1000;
    // Namespace declarations in scope at any element (its own and its ancestors').
    static constexpr int kMaxNamespaces = 1000;

    // An empty document. Raises "TvXmlDocument::TvXmlDocument failed" when none can be made.
    TvXmlDocument();
    ~TvXmlDocument();
    TvXmlDocument(const TvXmlDocument&) = delete;
    TvXmlDocument& operator=(const TvXmlDocument&) = delete;

    // Loads the file at path, narrow text in the system code page. Raises "Unable to load XML document"
    // when the file is missing, unreadable, not well-formed or refused; the document then keeps what it
    // held before. Wrappers handed out before a successful reload stay valid (they show the old tree)
    // until the document is destroyed.
    void load(const char* path);

    // The top-level nodes of the file, in document order. An XML declaration shows as a processing
    // instruction named "xml".
    TvXmlAttributeList& rootChildren();
    // The wrapper of the document node itself.
    TvXmlNode& root() { return *m_root; }

    // Why the last load failed (parser message with its line, or the limit that was hit), for tools
    // that show more than the fixed failure text; empty after a successful load.
    const std::string& loadError() const { return m_loadError; }

private:
    _xmlDoc* m_document{nullptr};
    std::unique_ptr<TvXmlArena> m_arena;
    std::unique_ptr<TvXmlNode> m_root;
    // Earlier trees, kept so that wrappers handed out before a reload never dangle.
    std::vector<_xmlDoc*> m_retiredDocuments;
    std::vector<std::unique_ptr<TvXmlArena>> m_retiredArenas;
    std::vector<std::unique_ptr<TvXmlNode>> m_retiredRoots;
    std::string m_loadError;
};

} // namespace tavui
