// Arbitrary bytes as a UI document: loading either succeeds or raises the engine's text exception, and
// every node of a loaded document, with its attributes, can be walked.
#include "harness/TempDir.h"
#include "tavui/host.h"
#include "view/TvXmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace tavui;

namespace {

size_t walk(TvXmlNode& node) {
    size_t seen = node.name().size() + node.value().size() + size_t(node.type());
    TvXmlAttributeList& attributes = node.attributes();
    for (TvXmlNode& attribute : attributes) {
        const std::u16string* found = node.attribute(attribute.name());
        if (!found) {
            __builtin_trap(); // every listed attribute must be found by its own name
        }
        seen += walk(attribute); // an attribute's children are its text
    }
    TvXmlAttributeList& children = node.children();
    for (size_t i = 0; i < children.count(); ++i) {
        seen += walk(children.getNode(i));
    }
    if (children.at(children.count()) != nullptr) {
        __builtin_trap();
    }
    try {
        children.getNode(children.count());
        __builtin_trap();
    } catch (const TavTextException&) {
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static harness::TempDir dir;
    static const std::string path = dir.file("input.xml");
    dir.write("input.xml", std::string(reinterpret_cast<const char*>(data), size));
    TvXmlDocument document;
    try {
        document.load(path.c_str());
    } catch (const TavTextException&) {
        return 0;
    }
    walk(document.root());
    return 0;
}
