/*
 * Builds, for each test, a JScript engine with the view DocProp as its named item over a tree of
 * harness elements, and tears it down again. SetUp creates the view, then each child through its
 * parent's proxy, and starts the engine last. add records every element and proxy by name, which
 * is how later adds and tests find them. The eval helpers run an expression through a throwaway
 * function, and errors reads the message boxes the host showed.
 */
#include "BridgeFixture.h"

#include "entry/TypeLibraryFile.h"

namespace tavui::testing {

// Converts into a copy, so the caller's value stays as it is; anything that will not convert reads
// as <no text>.
std::u16string text(const VARIANT& value) {
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantChangeType(&copy, &value, 0, VT_BSTR))) {
        return u"<no text>";
    }
    // SysStringLen of a null string is 0, so a null text gives an empty result.
    std::u16string result(copy.bstrVal ? copy.bstrVal : u"", SysStringLen(copy.bstrVal));
    VariantClear(&copy);
    return result;
}

void BridgeFixture::SetUp() {
    acquireTypeLibrary();
    // The view's proxy is stored under its name before any add, since add finds each parent
    // through proxy(); each later add must likewise follow the one that creates its parent.
    m_elements[u"DocProp"] = std::make_unique<harness::ScriptTestElement>(u"DocProp");
    m_view = createView(u"DocProp", m_elements[u"DocProp"].get());
    ASSERT_NE(m_view, nullptr);
    m_proxies[u"DocProp"] = m_view;
    m_viewRef = m_view->dispatch();
    m_elements[u"DocProp"]->proxy = m_view;

    add(u"DocProp", u"main", "frame");
    add(u"main", u"body", "pane");
    add(u"body", u"general", "panel");
    add(u"body", u"advanced", "panel");
    add(u"general", u"w1", "widget");
    add(u"general", u"w2", "widget");
    add(u"advanced", u"w3", "widget");
    add(u"w1", u"i1", "item");
    add(u"w1", u"i2", "item");
    add(u"main", u"file", "menu");
    add(u"file", u"recent", "menu");
    add(u"recent", u"open", "menuitem");
    add(u"main", u"quit", "menuitem");

    m_engine = createScriptEngine();
    ASSERT_TRUE(m_engine->createFromProgId("JScript", false));
    ASSERT_TRUE(m_engine->addNamedItem(m_view));
    ASSERT_TRUE(m_engine->start());
}

IxsObjectProxy* BridgeFixture::add(const std::u16string& parent, const std::u16string& name, const char* kind) {
    auto object = std::make_unique<harness::ScriptTestElement>(name);
    IxsObjectProxy* parentProxy = proxy(parent);
    const std::string k(kind);
    IxsObjectProxy* created = nullptr;
    // The parent's proxy is cast to the interface the kind needs; a menu or menu item goes under a
    // frame when the parent is one, else under a menu.
    if (k == "frame") {
        created = dynamic_cast<IxsView*>(parentProxy)->newFrame(name.c_str(), object.get());
    } else if (k == "feature") {
        created = dynamic_cast<IxsView*>(parentProxy)->newFeature(name.c_str(), object.get());
    } else if (k == "pane") {
        created = dynamic_cast<IxsFrame*>(parentProxy)->newPane(name.c_str(), object.get());
    } else if (k == "panel") {
        created = dynamic_cast<IxsPane*>(parentProxy)->newPanel(name.c_str(), object.get());
    } else if (k == "widget") {
        created = dynamic_cast<IxsPanel*>(parentProxy)->newWidget(name.c_str(), object.get());
    } else if (k == "item") {
        created = dynamic_cast<IxsWidget*>(parentProxy)->newItem(name.c_str(), object.get());
    } else if (k == "menu") {
        if (auto* frame = dynamic_cast<IxsFrame*>(parentProxy)) {
            created = frame->newMenu(name.c_str(), object.get());
        } else {
            created = dynamic_cast<IxsMenu*>(parentProxy)->newMenu(name.c_str(), object.get());
        }
    } else if (k == "menuitem") {
        if (auto* frame = dynamic_cast<IxsFrame*>(parentProxy)) {
            created = frame->newMenuItem(name.c_str(), object.get());
        } else {
            created = dynamic_cast<IxsMenu*>(parentProxy)->newMenuItem(name.c_str(), object.get());
        }
    }
    // An unknown kind leaves created null: the test fails here, but the element is still recorded.
    EXPECT_NE(created, nullptr) << "no proxy for " << kind;
    object->proxy = created;
    m_proxies[name] = created;
    m_elements[name] = std::move(object);
    return created;
}

void BridgeFixture::tearDownEngine() {
    if (!m_engine) {
        return;
    }
    // The view retires only while m_viewRef holds it, and before the engine stops; the early
    // return makes a second call, as TearDown makes after a test's own, do nothing.
    if (m_viewRef) {
        m_view->retire();
    }
    m_engine->stop();
    m_engine->close();
    m_engine->release();
    m_engine = nullptr;
    m_viewRef.reset();
    m_view = nullptr;
}

void BridgeFixture::TearDown() {
    tearDownEngine();
    m_elements.clear();
    m_proxies.clear();
    releaseTypeLibrary();
}

bool BridgeFixture::run(const std::u16string& code, uint32_t startLine) {
    return m_engine->parseScript(code.c_str(), m_view, startLine);
}

VARIANT BridgeFixture::eval(const std::u16string& expression) {
    VARIANT result;
    VariantInit(&result);
    // Each call redefines evaluate__, so the latest expression is the one called; a parse failure
    // answers VT_EMPTY.
    if (!run(u"function evaluate__() { return (" + expression + u"); }")) {
        ADD_FAILURE() << "could not parse the expression";
        return result;
    }
    const HRESULT hr = m_engine->callFunction(m_view, u"evaluate__", &result);
    EXPECT_TRUE(SUCCEEDED(hr)) << "evaluation failed: " << std::hex << hr;
    return result;
}

std::u16string BridgeFixture::evalText(const std::u16string& expression) {
    VARIANT value = eval(expression);
    std::u16string result = text(value);
    VariantClear(&value);
    return result;
}

double BridgeFixture::evalNumber(const std::u16string& expression) {
    VARIANT value = eval(expression);
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, &value, 0, VT_R8))) {
        ADD_FAILURE() << "not a number";
    }
    VariantClear(&value);
    return number.dblVal;
}

bool BridgeFixture::evalBool(const std::u16string& expression) {
    VARIANT value = eval(expression);
    // Only a VT_BOOL counts: any other result type is false and a failed expectation.
    const bool result = value.vt == VT_BOOL && value.boolVal != 0;
    EXPECT_EQ(value.vt, VT_BOOL);
    VariantClear(&value);
    return result;
}

std::vector<std::u16string> BridgeFixture::errors() const {
    std::vector<std::u16string> texts;
    for (const auto& call : tvp::MessageBoxPolicy::calls()) {
        texts.push_back(call.text);
    }
    return texts;
}

} // namespace tavui::testing
