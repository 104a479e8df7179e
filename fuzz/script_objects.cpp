// Generated scripts against a tree of scriptable test elements behind the automation bridge's proxies:
// each input byte picks a statement (reading and writing members, calling methods with good and bad
// arguments, attaching and removing handlers that answer, recurse, throw, keep their context or end
// their element, firing events, stored values, enumeration) or ends an engine object between blocks.
// The fuzzer looks for crashes, leaks, use after free and sanitizer reports.
#include <activscp.h>
#include <objbase.h>
#include <oleauto.h>

#include "automation/IScriptEngine.h"
#include "automation/IxsObjectProxy.h"
#include "entry/TypeLibraryFile.h"
#include "harness/ScriptTestObjects.h"
#include <tvp/testing/MessageBoxPolicy.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char16_t* const kPrelude = uR"(
var kept = null, depth = 0, v0 = DocProp, v1 = DocProp, v2 = DocProp, v3 = DocProp;
function h0(s, c, n) { if (c) c.result = c.data + 1; }
function h1(s, c, n) { kept = c; s.RemoveEventHandler(n, h1); }
function h2(s, c, n) { if (depth++ < 4) s.fire(n, 1); depth--; }
function h3(s, c, n) { throw new Error('h3'); }
function h4(s, c, n) { s.end(); if (c) c.result = 2; }
function h5(s, c, n) { kept = s; s.AddEventHandler(n, h0); }
var handlers = [h0, h1, h2, h3, h4, h5];
)";

// Chosen by arg % 10. The last, kept, may be null or an element already ended.
const char16_t* const kElements[] = {
    u"DocProp",
    u"DocProp.frames('main')",
    u"DocProp.frames(1).panes('body')",
    u"DocProp.frames(1).panes(1).panels('general')",
    u"DocProp.controls('w1')",
    u"DocProp.controls(2)",
    u"DocProp.controls('w1').items(1)",
    u"DocProp.menus('file')",
    u"DocProp.menus.Find('open')",
    u"kept",
};

// Chosen by bits 4 and 5 of arg; 'value' is a member name, not an event.
const char16_t* const kEvents[] = {u"'onChange'", u"'onClick'", u"'onRetire'", u"'value'"};

// Elements are owned by name, proxies are looked up by name, and elements ended by a handler wait
// in dying until the block that ended them is over.
struct Tree {
    std::map<std::u16string, std::unique_ptr<harness::ScriptTestElement>> elements;
    std::map<std::u16string, IxsObjectProxy*> proxies;
    std::vector<std::unique_ptr<harness::ScriptTestElement>> dying;

    // The parent's proxy must be of the interface the kind needs (a view for a frame, a frame for
    // a pane or menu, and so on), or the cast gives null. Kind 0 takes no parent.
    IxsObjectProxy* add(const std::u16string& parent, const std::u16string& name, int kind) {
        auto object = std::make_unique<harness::ScriptTestElement>(name);
        IxsObjectProxy* p = parent.empty() ? nullptr : proxies[parent];
        IxsObjectProxy* created = nullptr;
        switch (kind) {
        case 0:
            created = tavui::createView(name.c_str(), object.get());
            break;
        case 1:
            created = dynamic_cast<tavui::IxsView*>(p)->newFrame(name.c_str(), object.get());
            break;
        case 2:
            created = dynamic_cast<tavui::IxsFrame*>(p)->newPane(name.c_str(), object.get());
            break;
        case 3:
            created = dynamic_cast<tavui::IxsPane*>(p)->newPanel(name.c_str(), object.get());
            break;
        case 4:
            created = dynamic_cast<tavui::IxsPanel*>(p)->newWidget(name.c_str(), object.get());
            break;
        case 5:
            created = dynamic_cast<tavui::IxsWidget*>(p)->newItem(name.c_str(), object.get());
            break;
        case 6:
            created = dynamic_cast<tavui::IxsFrame*>(p)->newMenu(name.c_str(), object.get());
            break;
        case 7:
            created = dynamic_cast<tavui::IxsMenu*>(p)->newMenuItem(name.c_str(), object.get());
            break;
        }
        object->proxy = created;
        // Ending an element from a handler: its proxy retires at once, the object itself goes after the
        // block, as a closed window's objects would.
        harness::ScriptTestElement* raw = object.get();
        // The raw pointer check makes a second end, or an end for an element since replaced under
        // the same name, do nothing.
        object->onEnd = [this, name, raw] {
            auto it = elements.find(name);
            if (it == elements.end() || it->second.get() != raw) {
                return;
            }
            // Moving the element to dying keeps it alive while the handler that ended it is still
            // running.
            dying.push_back(std::move(it->second));
            elements.erase(it);
            // The name maps to null before the proxy retires, so no later lookup hands out a
            // retired proxy.
            if (IxsObjectProxy* proxy = proxies[name]) {
                proxies[name] = nullptr;
                proxy->retire();
            }
        };
        proxies[name] = created;
        elements[name] = std::move(object);
        return created;
    }
};

void append(std::u16string& code, const std::u16string& text) { code += text; }

// The byte minus 64 in decimal, so -64 to 191: 0 gives "-64", 200 gives "136". Handler indices
// pass 64 plus 0 to 5 and come out as 0 to 5.
std::u16string number(uint8_t byte) {
    std::u16string text;
    for (char c : std::to_string(int(byte) - 64)) {
        text.push_back(char16_t(c));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    tvp::MessageBoxPolicy::reset();
    tavui::acquireTypeLibrary();
    {
        Tree tree;
        // The extra reference keeps the view's proxy alive through teardown, until the Release
        // after the engine is released.
        IxsObjectProxy* view = tree.add(u"", u"DocProp", 0);
        view->dispatch()->AddRef();
        tree.add(u"DocProp", u"main", 1);
        tree.add(u"main", u"body", 2);
        tree.add(u"body", u"general", 3);
        tree.add(u"general", u"w1", 4);
        tree.add(u"general", u"w2", 4);
        tree.add(u"w1", u"i1", 5);
        tree.add(u"main", u"file", 6);
        tree.add(u"file", u"open", 7);
        // In the order the tree was built; index 0 is the view.
        const std::u16string names[] = {u"DocProp", u"main", u"body", u"general", u"w1", u"w2", u"i1", u"file", u"open"};

        tavui::IScriptEngine* engine = tavui::createScriptEngine();
        if (!engine->createFromProgId("JScript", false) || !engine->addNamedItem(view)) {
            __builtin_trap();
        }
        engine->parseScript(kPrelude, view, 1);
        engine->start();

        std::u16string block;
        uint32_t line = 100;
        // Each block runs as it is parsed, the engine having started; elements ended while it ran
        // are freed only afterwards.
        auto flush = [&] {
            if (!block.empty()) {
                engine->parseScript(block.c_str(), view, line);
                line += 100;
                block.clear();
            }
            tree.dying.clear();
        };
        // Two bytes make one statement; a trailing odd byte is ignored.
        for (size_t i = 0; i + 1 < size; i += 2) {
            const uint8_t op = data[i];
            const uint8_t arg = data[i + 1];
            // Bits 0 and 1 pick the slot, bits 2 and up mod 6 the handler, bits 4 and 5 the event:
            // arg 0x37 gives v3, handlers[1] and 'value'.
            const std::u16string slot = u"v" + std::u16string(1, char16_t(u'0' + (arg & 3)));
            const std::u16string handler = u"handlers[" + number(uint8_t(64 + (arg >> 2) % 6)) + u"]";
            const std::u16string event = kEvents[(arg >> 4) & 3];
            std::u16string statement;
            // Cases 0 to 14 add a statement, 15 fires from the host, 16 ends an element, and 17
            // reads names and types.
            switch (op % 18) {
            case 0:
                statement = slot + u" = " + kElements[arg % 10] + u";";
                break;
            case 1:
                statement = slot + u".value = " + number(arg) + u";";
                break;
            case 2:
                statement = slot + u".label = 'x' + " + slot + u".value;";
                break;
            case 3:
                statement = slot + u".add(" + number(arg) + u", 1);";
                break;
            case 4:
                statement = (arg & 0x80) ? slot + u".add('no', {});" : slot + u".add();";
                break;
            case 5:
                statement = slot + u".AddEventHandler(" + event + u", " + handler + u");";
                break;
            case 6:
                statement = slot + u".RemoveEventHandler(" + event + u", " + handler + u");";
                break;
            case 7:
                statement = slot + u".fire(" + event + u", " + number(arg) + u");";
                break;
            case 8:
                statement = slot + u".stored = v" + std::u16string(1, char16_t(u'0' + ((arg >> 2) & 3))) + u";";
                break;
            case 9:
                statement = u"delete " + slot + u".stored;";
                break;
            case 10:
                statement = u"for (var e = new Enumerator(" + slot + u".controls); !e.atEnd(); e.moveNext()) e.item().value;";
                break;
            case 11:
                statement = slot + u".child().value = " + slot + u".isEnabled;";
                break;
            case 12:
                statement = slot + u".f = function () { return this.name; }; " + slot + u".f();";
                break;
            case 13:
                statement = u"kept.result = kept.data; kept.label;";
                break;
            case 14:
                statement = slot + u".both(); var m = " + slot + u".both; m();";
                break;
            case 15: {
                // The engine fires from outside the script.
                flush();
                // Any of the nine names, the view included; the element may already be gone.
                auto it = tree.elements.find(names[arg % 9]);
                if (it != tree.elements.end() && it->second) {
                    it->second->fire((arg & 0x40) ? u"onClick" : u"onChange", arg);
                }
                tree.dying.clear();
                continue;
            }
            case 16: {
                // An engine object ends between blocks (the view's own object only at the end).
                flush();
                // 1 + arg % 8 skips index 0, the view. The element is destroyed at once and its
                // name then maps to no proxy.
                const std::u16string& name = names[1 + arg % 8];
                auto it = tree.elements.find(name);
                if (it != tree.elements.end()) {
                    tree.elements.erase(it);
                    tree.proxies[name] = nullptr;
                }
                continue;
            }
            default:
                statement = slot + u".parent.name + " + slot + u".type + " + slot + u".name;";
                break;
            }
            // With bit 7 set, errors the statement raises are caught inside the script.
            if (op & 0x80) {
                statement = u"try { " + statement + u" } catch (e) {}";
            }
            append(block, statement + u"\n");
            // Both bits 5 and 6 end the block here, as op 0x65 does; otherwise statements keep
            // gathering.
            if ((op & 0x60) == 0x60) {
                flush();
            }
        }
        // The view retires before the engine stops and closes, and the extra reference is dropped
        // only after the engine is released.
        flush();
        view->retire();
        engine->stop();
        engine->close();
        engine->release();
        view->dispatch()->Release();
    }
    // The type library is released after the tree's scope ends, so every element and proxy is gone
    // first.
    tavui::releaseTypeLibrary();
    tvp::MessageBoxPolicy::reset();
    return 0;
}
