// tavui outline UI-DOCUMENT: the structure of a UI document as the engine reads it: frames with their
// menus, panes, panels and widgets (id, class and label as the document gives them) and the feature
// descriptions of the devices. Objects the engine would not create are shown with the reason.
#include "tools/tavui/Command.h"

#include "tavui/host.h"
#include "view/TvXmlDocument.h"

#include <tvp/text.h>

#include <cstdio>
#include <string>

using namespace tavui;

namespace {

// Totals for the summary line. Frames, menus, menu items, panes and panels are counted before head
// decides on them, so refused objects are counted too. Devices are always counted, and features
// add up countFeatures over all devices.
struct Counts {
    int frames{0};
    int menus{0};
    int menuItems{0};
    int panes{0};
    int panels{0};
    int widgets{0};
    int devices{0};
    int features{0};
};

// Walks one loaded document once. It prints one indented line per node to standard output and
// problems to standard error. The counts live in the instance, so one Outline serves one run.
class Outline {
public:
    int run(const char* path);

private:
    // Indents two spaces per level, so depth 2 puts four spaces before the text.
    void line(int depth, const std::u16string& text) {
        std::string out(size_t(depth) * 2, ' ');
        out += tvp::toUtf8(text);
        std::printf("%s\n", out.c_str());
    }
    void note(const std::u16string& text) {
        std::fprintf(stderr, "tavui outline: %s\n", tvp::toUtf8(text).c_str());
    }

    // "NAME id [cls] "label"", with the reason when the engine would not create the object.
    bool head(TvXmlNode& node, int depth, bool needsClass);
    // The label that the node's "AT" children give it (a later assignment overrides an earlier one).
    static const std::u16string* label(TvXmlNode& node);

    void defaults(TvXmlNode& node, int depth);
    void frame(TvXmlNode& node, int depth);
    void menu(TvXmlNode& node, int depth);
    void pane(TvXmlNode& node, int depth);
    void panel(TvXmlNode& node, int depth);
    void device(TvXmlNode& node, int depth);
    void ignored(TvXmlNode& node, int depth) { line(depth, node.name() + u" (ignored)"); }
    static int countFeatures(TvXmlNode& node);

    Counts m_counts;
};

// Scans every direct AT element and keeps the last lb it finds: two AT children giving "A" and
// then "B" yield "B". Returns null when none has lb. The pointer refers into the node, so it is
// only good while the document lives.
const std::u16string* Outline::label(TvXmlNode& node) {
    const std::u16string* found = nullptr;
    for (TvXmlNode& child : node.children()) {
        if (child.type() == TvXmlNode::kElement && child.name() == u"AT") {
            if (const std::u16string* lb = child.attribute(u"lb")) {
                found = lb;
            }
        }
    }
    return found;
}

// Builds for example FR f1 [main] "Title", or FR f1 [no cls]  -- not created, subtree skipped. An
// object counts as created only with an id and, when needsClass is set, a cls. Callers stop
// descending when this returns false.
bool Outline::head(TvXmlNode& node, int depth, bool needsClass) {
    const std::u16string* id = node.attribute(u"id");
    const std::u16string* cls = needsClass ? node.attribute(u"cls") : nullptr;
    std::u16string text = node.name();
    text += u' ';
    text += id ? *id : u"(no id)";
    if (needsClass) {
        text += u" [";
        text += cls ? *cls : u"no cls";
        text += u']';
    }
    if (const std::u16string* lb = label(node)) {
        text += u" \"" + *lb + u'"';
    }
    bool created = id && (!needsClass || cls);
    if (!created) {
        text += u"  -- not created, subtree skipped";
    }
    line(depth, text);
    return created;
}

// Only FONT elements are listed; other children are passed over without a line.
void Outline::defaults(TvXmlNode& node, int depth) {
    line(depth, u"DEFAULTS");
    for (TvXmlNode& child : node.children()) {
        if (child.type() != TvXmlNode::kElement || child.name() != u"FONT") {
            continue;
        }
        const std::u16string* id = child.attribute(u"id");
        const std::u16string* fnt = child.attribute(u"fnt");
        if (id && fnt) {
            line(depth + 1, u"FONT " + *id + u" = \"" + *fnt + u'"');
        } else {
            line(depth + 1, u"FONT  -- ignored, needs both id and fnt");
        }
    }
}

// AT children are skipped because head has already read them for the label. Comments are skipped
// silently. Any other node, text included, is reported by its name.
void Outline::frame(TvXmlNode& node, int depth) {
    ++m_counts.frames;
    if (!head(node, depth, true)) {
        return;
    }
    for (TvXmlNode& child : node.children()) {
        if (child.type() == TvXmlNode::kComment) {
            continue;
        }
        if (child.type() == TvXmlNode::kElement && child.name() == u"AT") {
            continue;
        }
        if (child.type() == TvXmlNode::kElement && child.name() == u"MB") {
            menu(child, depth + 1);
        } else if (child.type() == TvXmlNode::kElement && child.name() == u"PN") {
            pane(child, depth + 1);
        } else {
            line(depth + 1, child.name() + u"  -- unsupported child node");
        }
    }
}

// Serves MB, MU and MI alike. MI counts as a menu item and is a leaf. Every other name counts as a
// menu and recurses into its MU and MI children; its other children are dropped without a line.
void Outline::menu(TvXmlNode& node, int depth) {
    if (node.name() == u"MI") {
        ++m_counts.menuItems;
    } else {
        ++m_counts.menus;
    }
    if (!head(node, depth, false) || node.name() == u"MI") {
        return;
    }
    for (TvXmlNode& child : node.children()) {
        if (child.type() == TvXmlNode::kElement && (child.name() == u"MU" || child.name() == u"MI")) {
            menu(child, depth + 1);
        }
    }
}

// Only PL children are followed; anything else under a pane is dropped silently.
void Outline::pane(TvXmlNode& node, int depth) {
    ++m_counts.panes;
    if (!head(node, depth, true)) {
        return;
    }
    for (TvXmlNode& child : node.children()) {
        if (child.type() == TvXmlNode::kElement && child.name() == u"PL") {
            panel(child, depth + 1);
        }
    }
}

// Widgets are counted and printed one level deeper, but nothing beneath a widget is read.
void Outline::panel(TvXmlNode& node, int depth) {
    ++m_counts.panels;
    if (!head(node, depth, true)) {
        return;
    }
    for (TvXmlNode& child : node.children()) {
        if (child.type() == TvXmlNode::kElement && child.name() == u"WG") {
            ++m_counts.widgets;
            head(child, depth + 1, true);
        }
    }
}

// Counts every element below the node at any depth, not the node itself. A device with two
// children, one holding three elements, gives 5.
int Outline::countFeatures(TvXmlNode& node) {
    int count = 0;
    for (TvXmlNode& child : node.children()) {
        if (child.type() == TvXmlNode::kElement) {
            count += 1 + countFeatures(child);
        }
    }
    return count;
}

// A device does not go through head, so one without an id is still counted and shown as "(no id)".
// topLevel counts only direct element children: 2 in the example above.
void Outline::device(TvXmlNode& node, int depth) {
    ++m_counts.devices;
    const std::u16string* id = node.attribute(u"id");
    int features = countFeatures(node);
    int topLevel = 0;
    for (TvXmlNode& child : node.children()) {
        topLevel += child.type() == TvXmlNode::kElement ? 1 : 0;
    }
    m_counts.features += features;
    line(depth, u"DEVICE " + (id ? *id : std::u16string(u"(no id)")) + u": " + tvp::toU16(features) +
                    u" features, " + tvp::toU16(topLevel) + u" at the top");
}

// Returns 1 when the file cannot be loaded or holds no Document element, otherwise 0 after the
// summary line.
int Outline::run(const char* path) {
    TvXmlDocument document;
    std::string failure;
    if (!tavcli::loadUiDocument(document, path, failure)) {
        std::fprintf(stderr, "tavui outline: %s\n", failure.c_str());
        return 1;
    }

    TvXmlNode* root = nullptr;
    // Only nodes before the first Document element are examined, since the loop stops there. Other
    // elements ahead of it are passed over without a note.
    for (TvXmlNode& node : document.rootChildren()) {
        if (node.type() == TvXmlNode::kElement && node.name() == u"Document") {
            root = &node;
            break;
        }
        // A document type declaration is ordinary XML prologue, passed over like the XML declaration.
        if (node.type() != TvXmlNode::kElement && node.type() != TvXmlNode::kProcessingInstruction &&
            node.type() != TvXmlNode::kComment && node.type() != TvXmlNode::kDocumentType) {
            // The note gives the node type as a number.
            note(u"Unsupported element type: " + tvp::toU16(node.type()));
        }
    }
    if (!root) {
        note(u"No UI Document node found.");
        return 1;
    }

    std::printf("UI document %s\n", path);
    line(0, u"Document");
    // Only element children of Document are dispatched; unknown names get an "(ignored)" line.
    for (TvXmlNode& child : root->children()) {
        if (child.type() != TvXmlNode::kElement) {
            continue;
        }
        if (child.name() == u"DEFAULTS") {
            defaults(child, 1);
        } else if (child.name() == u"FR") {
            frame(child, 1);
        } else if (child.name() == u"DEVICE") {
            device(child, 1);
        } else {
            ignored(child, 1);
        }
    }
    const Counts& c = m_counts;
    std::printf(
        "frames %d, menus %d, menu items %d, panes %d, panels %d, widgets %d, devices %d, features %d\n",
        c.frames, c.menus, c.menuItems, c.panes, c.panels, c.widgets, c.devices, c.features);
    return 0;
}

// A wrong argument count exits with 2, apart from run's 1 for a bad document.
int runOutline(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tavui outline UI-DOCUMENT\n");
        return 2;
    }
    Outline outline;
    return outline.run(args[0].c_str());
}

// Hands tavcli the command name, its usage line and runOutline as a static object of this unit.
const tavcli::CommandRegistration kRegistration({
    "outline",
    "outline UI-DOCUMENT    show the frames, menus, panes, panels, widgets and devices of a UI document",
    runOutline,
});

} // namespace
