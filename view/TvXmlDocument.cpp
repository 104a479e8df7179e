#include "view/TvXmlDocument.h"

#include "tavui/host.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <tvp/text.h>
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tavui {

namespace {

constexpr const char* kLoadFailed = "Unable to load XML document";

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// What the parser callbacks need to enforce the limits of one load. Entity content is parsed by nested
// parser contexts that share the callbacks but not their user data, so the callbacks find this through
// a thread-local pointer: a load runs synchronously on the calling thread.
struct ParseGuard {
    xmlParserCtxtPtr context{nullptr};
    std::string refusal;
    std::string firstError;
    int depth{0};
    size_t expansion{0};
    std::unordered_map<const xmlEntity*, size_t> expandedSizes;
    std::unordered_set<const xmlEntity*> expanding;
    std::unordered_set<const xmlEntity*> tagsChecked;
    // Set once an internal entity is replaced by its text: elements copied in from it never pass
    // through the callbacks that count the nesting.
    bool entityReplaced{false};
    startElementNsSAX2Func startElementNs{nullptr};
    endElementNsSAX2Func endElementNs{nullptr};
    entityDeclSAXFunc entityDecl{nullptr};
    getEntitySAXFunc getEntity{nullptr};
    getParameterEntitySAXFunc getParameterEntity{nullptr};
};

thread_local ParseGuard* t_guard = nullptr;

void refuse(void* ctx, const std::string& reason) {
    ParseGuard& guard = *t_guard;
    if (guard.refusal.empty()) {
        guard.refusal = reason;
    }
    xmlStopParser(guard.context);
    if (ctx && ctx != guard.context) {
        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    }
}

size_t saturatingAdd(size_t a, size_t b) {
    return a > SIZE_MAX - b ? SIZE_MAX : a + b;
}

bool endsEntityName(xmlChar c) {
    return c == 0 || c == ';' || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' || c == ' ' ||
           c == '\t' || c == '\r' || c == '\n';
}

// The length of an internal entity's text with every entity it refers to replaced, worked out from the
// declared texts without expanding anything. Loops and absurdly deep chains count as unbounded.
size_t expandedSize(const xmlEntity* entity, int nesting) {
    ParseGuard& guard = *t_guard;
    if (auto known = guard.expandedSizes.find(entity); known != guard.expandedSizes.end()) {
        return known->second;
    }
    if (nesting > 64 || guard.expanding.count(entity)) {
        return SIZE_MAX;
    }
    guard.expanding.insert(entity);
    size_t total = 0;
    const xmlChar* p = entity->content;
    while (p && *p && total != SIZE_MAX) {
        if (*p != '&') {
            ++total;
            ++p;
            continue;
        }
        const xmlChar* nameStart = p + 1;
        const xmlChar* q = nameStart;
        while (!endsEntityName(*q)) {
            ++q;
        }
        if (*q != ';' || q == nameStart) {
            ++total;
            ++p;
            continue;
        }
        if (*nameStart == '#') {
            total = saturatingAdd(total, 4); // one character, at most four bytes
        } else {
            std::string name(reinterpret_cast<const char*>(nameStart), size_t(q - nameStart));
            const xmlChar* xname = reinterpret_cast<const xmlChar*>(name.c_str());
            if (xmlGetPredefinedEntity(xname)) {
                total = saturatingAdd(total, 1);
            } else {
                xmlDocPtr doc = entity->doc ? entity->doc : guard.context->myDoc;
                xmlEntityPtr inner = doc ? xmlGetDocEntity(doc, xname) : nullptr;
                if (inner && inner->etype == XML_INTERNAL_GENERAL_ENTITY) {
                    total = saturatingAdd(total, expandedSize(inner, nesting + 1));
                }
            }
        }
        p = q + 1;
    }
    guard.expanding.erase(entity);
    guard.expandedSizes[entity] = total;
    return total;
}

std::string tooManyAttributes() {
    return "an element with more than " + std::to_string(TvXmlDocument::kMaxAttributes) + " attributes";
}

std::string tooManyNamespaces() {
    return "more than " + std::to_string(TvXmlDocument::kMaxNamespaces) + " namespace declarations in scope";
}

// Whether some start tag in an entity's text has more attributes than allowed. The parser checks the
// attributes of a tag against each other before any callback sees the tag, which takes time that grows
// with the square of their number, so entity text is checked before it is parsed. A tag never spans
// entities, so each entity's text is checked once, on its own.
bool hasOversizedTag(const xmlChar* text) {
    bool inTag = false;
    xmlChar quote = 0;
    int attributes = 0;
    for (const xmlChar* p = text; p && *p; ++p) {
        if (!inTag) {
            if (*p == '<' && p[1] && p[1] != '!' && p[1] != '?' && p[1] != '/') {
                inTag = true;
                attributes = 0;
            }
        } else if (quote) {
            quote = *p == quote ? 0 : quote;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '=') {
            if (++attributes > TvXmlDocument::kMaxAttributes) {
                return true;
            }
        } else if (*p == '>') {
            inTag = false;
        }
    }
    return false;
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                    int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                    const xmlChar** attributes) {
    ParseGuard& guard = *t_guard;
    if (++guard.depth > TvXmlDocument::kMaxDepth) {
        refuse(ctx, "elements nested deeper than " + std::to_string(TvXmlDocument::kMaxDepth) + " levels");
        return;
    }
    if (attributeCount + namespaceCount > TvXmlDocument::kMaxAttributes) {
        refuse(ctx, tooManyAttributes());
        return;
    }
    // The parser's namespace table holds a prefix and a name for every declaration in scope.
    if (static_cast<xmlParserCtxtPtr>(ctx)->nsNr / 2 > TvXmlDocument::kMaxNamespaces) {
        refuse(ctx, tooManyNamespaces());
        return;
    }
    // Each attribute is five pointers: local name, prefix, URI, value start, value end.
    for (int i = 0; i < attributeCount; ++i) {
        if (size_t(attributes[i * 5 + 4] - attributes[i * 5 + 3]) > TvXmlDocument::kMaxAttributeValueBytes) {
            refuse(ctx, "an attribute value longer than " +
                            std::to_string(TvXmlDocument::kMaxAttributeValueBytes) + " bytes");
            return;
        }
    }
    guard.startElementNs(ctx, localname, prefix, uri, namespaceCount, namespaces, attributeCount,
                         defaultedCount, attributes);
}

void onEndElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
    ParseGuard& guard = *t_guard;
    --guard.depth;
    guard.endElementNs(ctx, localname, prefix, uri);
}

void onEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                  xmlChar* content) {
    if (type == XML_EXTERNAL_GENERAL_PARSED_ENTITY || type == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY ||
        type == XML_EXTERNAL_PARAMETER_ENTITY) {
        refuse(ctx, std::string("the external entity ") + reinterpret_cast<const char*>(name));
        return;
    }
    t_guard->entityDecl(ctx, name, type, publicId, systemId, content);
}

xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name) {
    ParseGuard& guard = *t_guard;
    xmlEntityPtr entity = guard.getEntity(ctx, name);
    if (entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY) {
        guard.entityReplaced = true;
        if (guard.tagsChecked.insert(entity).second && hasOversizedTag(entity->content)) {
            refuse(ctx, tooManyAttributes());
            return nullptr;
        }
        guard.expansion = saturatingAdd(guard.expansion, expandedSize(entity, 0));
        if (guard.expansion > TvXmlDocument::kMaxEntityExpansionBytes) {
            refuse(ctx, "entity references that expand to more than " +
                            std::to_string(TvXmlDocument::kMaxEntityExpansionBytes) + " bytes");
            return nullptr;
        }
    }
    return entity;
}

// Parameter entities are read again at every reference (their text is markup declarations, never copied
// into the tree), so what they cost is the sum of their lengths over all references, nested ones
// included: each nested reference comes through here itself.
xmlEntityPtr onGetParameterEntity(void* ctx, const xmlChar* name) {
    ParseGuard& guard = *t_guard;
    xmlEntityPtr entity = guard.getParameterEntity(ctx, name);
    if (entity) {
        guard.expansion = saturatingAdd(guard.expansion, size_t(entity->length > 0 ? entity->length : 0));
        if (guard.expansion > TvXmlDocument::kMaxEntityExpansionBytes) {
            refuse(ctx, "entity references that expand to more than " +
                            std::to_string(TvXmlDocument::kMaxEntityExpansionBytes) + " bytes");
            return nullptr;
        }
    }
    return entity;
}

void onError(void*, xmlErrorPtr error) {
    ParseGuard& guard = *t_guard;
    if (!error || error->level < XML_ERR_ERROR || !guard.firstError.empty()) {
        return;
    }
    std::string message = error->message ? error->message : "malformed document";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    guard.firstError = "line " + std::to_string(error->line) + ": " + message;
}

// The file being parsed, read in pieces as the parser asks for them. Only regular files are opened (a
// FIFO or device could block or never end), and reading stops with an error once the file turns out
// larger than the limit, even when it grows while it is read.
class SourceFile {
public:
    ~SourceFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    bool open(const std::string& path, std::string& error) {
        m_path = path;
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
        struct stat info {};
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            error = path + ": not a regular file";
            return false;
        }
        if (uint64_t(info.st_size) > TvXmlDocument::kMaxFileBytes) {
            error = tooLarge();
            return false;
        }
        return true;
    }

    // The parser's read callback: bytes read, 0 at the end, -1 on failure.
    static int read(void* context, char* buffer, int length) {
        auto* self = static_cast<SourceFile*>(context);
        // The parser asks for more input while it reads a long start tag, before any callback sees the
        // tag. It checks each attribute of a tag against all earlier ones, and looks a prefix up through
        // every namespace declaration in scope, so a huge number of either costs quadratic time. Its
        // tables show how far they have grown (five slots per attribute, two per declaration, growing by
        // doubling); stopping the input once they are well past the limits keeps the time bounded. The
        // exact limits are checked when each element starts.
        if (xmlParserCtxtPtr parser = self->m_parser) {
            if (parser->maxatts > 5 * 2 * TvXmlDocument::kMaxAttributes) {
                self->m_error = "refused: " + tooManyAttributes();
                return -1;
            }
            if (parser->nsMax > 2 * 2 * TvXmlDocument::kMaxNamespaces) {
                self->m_error = "refused: " + tooManyNamespaces();
                return -1;
            }
        }
        for (;;) {
            ssize_t n = ::read(self->m_fd, buffer, size_t(length));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                self->m_error = self->m_path + ": " + std::strerror(errno);
                return -1;
            }
            self->m_total += size_t(n);
            if (self->m_total > TvXmlDocument::kMaxFileBytes) {
                self->m_error = self->tooLarge();
                return -1;
            }
            return int(n);
        }
    }

    const std::string& error() const { return m_error; }
    void watch(xmlParserCtxtPtr parser) { m_parser = parser; }

private:
    std::string tooLarge() const {
        return m_path + ": larger than " + std::to_string(TvXmlDocument::kMaxFileBytes) + " bytes";
    }

    std::string m_path;
    int m_fd{-1};
    size_t m_total{0};
    xmlParserCtxtPtr m_parser{nullptr};
    std::string m_error;
};

// Checks the nesting of the finished tree. Entity text copied into several places never passes
// through the parser's callbacks again, so this is needed only once an entity was replaced.
bool checkDepth(xmlDocPtr doc, std::string& error) {
    std::vector<std::pair<xmlNodePtr, int>> pending{{reinterpret_cast<xmlNodePtr>(doc), 0}};
    while (!pending.empty()) {
        auto [parent, depth] = pending.back();
        pending.pop_back();
        for (xmlNodePtr child = parent->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE) {
                continue;
            }
            if (depth + 1 > TvXmlDocument::kMaxDepth) {
                error = "elements nested deeper than " + std::to_string(TvXmlDocument::kMaxDepth) + " levels";
                return false;
            }
            pending.emplace_back(child, depth + 1);
        }
    }
    return true;
}

// The parser keeps the XML declaration as fields of the document; a DOM lists it as the first
// top-level node, a processing instruction named "xml".
void addDeclaration(xmlDocPtr doc) {
    // standalone is -1 exactly when the document had no declaration.
    if (doc->standalone == -1) {
        return;
    }
    std::string text = "version=\"";
    text += doc->version ? reinterpret_cast<const char*>(doc->version) : "1.0";
    text += "\"";
    if (doc->encoding) {
        text += " encoding=\"";
        text += reinterpret_cast<const char*>(doc->encoding);
        text += "\"";
    }
    if (doc->standalone >= 0) {
        text += doc->standalone ? " standalone=\"yes\"" : " standalone=\"no\"";
    }
    xmlNodePtr declaration = xmlNewDocPI(doc, BAD_CAST "xml", BAD_CAST text.c_str());
    if (!declaration) {
        return;
    }
    if (doc->children) {
        xmlAddPrevSibling(doc->children, declaration);
    } else {
        xmlAddChild(reinterpret_cast<xmlNodePtr>(doc), declaration);
    }
}

xmlDocPtr parse(SourceFile& source, std::string& error) {
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        error = "out of memory";
        return nullptr;
    }
    ParseGuard guard;
    guard.context = context;
    xmlSAXHandler* sax = context->sax;
    guard.startElementNs = std::exchange(sax->startElementNs, onStartElement);
    guard.endElementNs = std::exchange(sax->endElementNs, onEndElement);
    guard.entityDecl = std::exchange(sax->entityDecl, onEntityDecl);
    guard.getEntity = std::exchange(sax->getEntity, onGetEntity);
    guard.getParameterEntity = std::exchange(sax->getParameterEntity, onGetParameterEntity);
    sax->serror = onError;

    source.watch(context);
    ParseGuard* outer = std::exchange(t_guard, &guard);
    // Entities are replaced by their text, as a DOM reader expects; external ones are refused when
    // declared, so replacing never reads a file. No DTD is loaded and nothing goes to the network.
    // Whitespace between elements is not kept (the wrappers skip whatever whitespace-only text the
    // parser still keeps).
    const int options =
        XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS;
    // The file stays open for the parser's whole run; the source closes it, not the parser.
    xmlDocPtr doc = xmlCtxtReadIO(context, SourceFile::read, nullptr, &source, nullptr, nullptr, options);
    t_guard = outer;

    bool ok = doc && context->wellFormed && guard.refusal.empty() && source.error().empty();
    if (!ok) {
        error = !source.error().empty()     ? source.error()
                : !guard.refusal.empty()    ? "refused: " + guard.refusal
                : !guard.firstError.empty() ? guard.firstError
                                            : "not a well-formed XML document";
    }
    xmlFreeParserCtxt(context);
    if (ok && guard.entityReplaced && !checkDepth(doc, error)) {
        error = "refused: " + error;
        ok = false;
    }
    if (!ok) {
        if (doc) {
            xmlFreeDoc(doc);
        }
        return nullptr;
    }
    addDeclaration(doc);
    return doc;
}

} // namespace

TvXmlDocument::TvXmlDocument() {
    initLibrary();
    m_document = xmlNewDoc(BAD_CAST "1.0");
    if (!m_document) {
        throw TavTextException("TvXmlDocument::TvXmlDocument failed");
    }
    try {
        m_arena = std::make_unique<TvXmlArena>();
        m_root = std::make_unique<TvXmlNode>(*m_arena, m_document, reinterpret_cast<xmlNodePtr>(m_document));
    } catch (...) {
        xmlFreeDoc(m_document);
        throw TavTextException("TvXmlDocument::TvXmlDocument failed");
    }
}

TvXmlDocument::~TvXmlDocument() {
    // Wrappers first: they point into the trees.
    m_root.reset();
    m_retiredRoots.clear();
    m_arena.reset();
    m_retiredArenas.clear();
    for (xmlDocPtr doc : m_retiredDocuments) {
        xmlFreeDoc(doc);
    }
    xmlFreeDoc(m_document);
}

void TvXmlDocument::load(const char* path) {
    m_loadError.clear();
    if (!path || !*path) {
        m_loadError = "no file name";
        throw TavTextException(kLoadFailed);
    }
    // The path is narrow text in the system code page; the file system takes UTF-8.
    int units = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (units <= 0) {
        m_loadError = "the file name does not convert from the system code page";
        throw TavTextException(kLoadFailed);
    }
    std::u16string widePath(size_t(units), u'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath.data(), units);
    widePath.resize(size_t(units) - 1);

    SourceFile source;
    if (!source.open(tvp::toUtf8(widePath), m_loadError)) {
        throw TavTextException(kLoadFailed);
    }
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(parse(source, m_loadError), xmlFreeDoc);
    if (!doc) {
        throw TavTextException(kLoadFailed);
    }
    auto arena = std::make_unique<TvXmlArena>();
    auto root = std::make_unique<TvXmlNode>(*arena, doc.get(), reinterpret_cast<xmlNodePtr>(doc.get()));
    m_retiredDocuments.reserve(m_retiredDocuments.size() + 1);
    m_retiredArenas.reserve(m_retiredArenas.size() + 1);
    m_retiredRoots.reserve(m_retiredRoots.size() + 1);
    // Nothing below can fail, so the document never holds half of a reload.
    m_retiredDocuments.push_back(m_document);
    m_retiredArenas.push_back(std::move(m_arena));
    m_retiredRoots.push_back(std::move(m_root));
    m_document = doc.release();
    m_arena = std::move(arena);
    m_root = std::move(root);
}

TvXmlAttributeList& TvXmlDocument::rootChildren() {
    return m_root->children();
}

} // namespace tavui
