// The script engine host: creation, named items, blocks with their start lines, calls by name, error
// reports and the debug site without a debugger.
#include "BridgeFixture.h"

#include "automation/CxsScriptEngine.h"

#include <winuser.h>

namespace tavui::testing {
namespace {

using ScriptHost = BridgeFixture;

// An error as an engine would hand it to the site.
class FakeError final : public IActiveScriptError {
public:
    // The object lives on the stack: the reference counts are constants, nothing is ever deleted,
    // and no interface is handed out.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The info is zeroed, and a description is set only when one is given; with none, reportText
    // falls back to "Unknown error".
    HRESULT STDMETHODCALLTYPE GetExceptionInfo(EXCEPINFO* info) override {
        *info = EXCEPINFO{};
        if (description) {
            info->bstrDescription = SysAllocString(description);
        }
        return S_OK;
    }
    // With position false this answers E_FAIL, and the report then carries the description alone,
    // with no line part.
    HRESULT STDMETHODCALLTYPE GetSourcePosition(DWORD* cookie, ULONG* line, LONG* character) override {
        if (!position) {
            return E_FAIL;
        }
        *cookie = 0;
        *line = 12;
        *character = 4;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSourceLineText(BSTR* text) override {
        *text = SysAllocString(u"    broken();");
        return S_OK;
    }
    const char16_t* description{nullptr};
    bool position{true};
};

TEST(ScriptHostAlone, ErrorReportTexts) {
    FakeError error;
    EXPECT_EQ(CxsScriptEngine::reportText(&error), u"Unknown error\n\nLine 12, Char 4 :     broken();");
    error.description = u"'x' is undefined";
    error.position = false;
    EXPECT_EQ(CxsScriptEngine::reportText(&error), u"'x' is undefined");

    tvp::MessageBoxPolicy::Scope boxes;
    IScriptEngine* host = createScriptEngine();
    auto* site = static_cast<CxsScriptEngine*>(host);
    // The error is shown in exactly one box captioned "Script Error" with only MB_SETFOREGROUND as
    // its style, and OnScriptError still answers S_OK.
    EXPECT_EQ(site->OnScriptError(&error), S_OK);
    ASSERT_EQ(tvp::MessageBoxPolicy::callCount(), 1u);
    EXPECT_EQ(tvp::MessageBoxPolicy::calls()[0].caption, u"Script Error");
    EXPECT_EQ(tvp::MessageBoxPolicy::calls()[0].style, UINT(MB_SETFOREGROUND));
    host->release();
}

// An unknown or null ProgID creates nothing. Without an engine, start and parse fail and
// callFunction answers E_UNEXPECTED, yet close and release still run cleanly.
TEST(ScriptHostAlone, CreationFailuresAndUseWithoutAnEngine) {
    IScriptEngine* host = createScriptEngine();
    EXPECT_FALSE(host->createFromProgId("NoSuchLanguage", false));
    EXPECT_FALSE(host->createFromProgId(nullptr, false));
    EXPECT_FALSE(host->start());
    EXPECT_FALSE(host->parseScript(u"var a = 1;", nullptr, 1));
    EXPECT_EQ(host->callFunction(nullptr, u"main", nullptr), E_UNEXPECTED);
    host->close();
    host->release();
}

TEST(ScriptHostAlone, DebugSiteWithoutADebugger) {
    IScriptEngine* host = createScriptEngine();
    auto* site = static_cast<CxsScriptEngine*>(host);
    tvp::ComPtr<IUnknown> out;
    EXPECT_EQ(site->GetDocumentContextFromPosition(0, 0, 1, out.put()), E_NOTIMPL);
    // The null checks differ by method: GetApplication answers E_POINTER for a null out-pointer,
    // GetRootApplicationNode E_INVALIDARG.
    EXPECT_EQ(site->GetApplication(nullptr), E_POINTER);
    EXPECT_EQ(site->GetApplication(out.put()), E_UNEXPECTED);
    EXPECT_EQ(site->GetRootApplicationNode(nullptr), E_INVALIDARG);
    EXPECT_EQ(site->GetRootApplicationNode(out.put()), E_NOTIMPL);
    BOOL enter = FALSE, call = TRUE;
    // With no debugger present, enter comes back TRUE and call FALSE whatever they held before.
    EXPECT_EQ(site->OnScriptErrorDebug(nullptr, &enter, &call), S_OK);
    EXPECT_TRUE(enter);
    EXPECT_FALSE(call);
    HWND window = nullptr;
    EXPECT_EQ(site->GetWindow(nullptr), E_POINTER);
    EXPECT_EQ(site->GetWindow(&window), S_OK);
    EXPECT_EQ(window, GetDesktopWindow());
    tvp::ComPtr<IActiveScriptSiteWindow> asWindow;
    EXPECT_EQ(site->QueryInterface(IID_IActiveScriptSiteWindow, asWindow.putVoid()), S_OK);
    host->release();
}

TEST_F(ScriptHost, ItemInfo) {
    auto* site = static_cast<CxsScriptEngine*>(m_engine);
    tvp::ComPtr<IUnknown> item;
    tvp::ComPtr<ITypeInfo> type;
    // No type info is offered for DocProp, but its IUnknown is the same object as the view
    // proxy's.
    EXPECT_EQ(site->GetItemInfo(u"DocProp", SCRIPTINFO_ITYPEINFO, nullptr, type.put()), E_FAIL);
    EXPECT_EQ(site->GetItemInfo(u"DocProp", SCRIPTINFO_IUNKNOWN, item.put(), nullptr), S_OK);
    tvp::ComPtr<IUnknown> expected;
    m_view->dispatch()->QueryInterface(IID_IUnknown, expected.putVoid());
    EXPECT_EQ(item.get(), expected.get());
    // A name the host does not know still answers S_OK, with both outputs left null.
    EXPECT_EQ(site->GetItemInfo(u"Other", SCRIPTINFO_ALL_FLAGS, item.put(), type.put()), S_OK);
    EXPECT_FALSE(item);
    EXPECT_FALSE(type);
}

TEST_F(ScriptHost, BlocksShareOneNamespaceAndReportTheirOwnLines) {
    ASSERT_TRUE(run(u"function twice(n) { return 2 * n; }", 1));
    ASSERT_TRUE(run(u"var value = twice(21);", 5));
    EXPECT_EQ(evalNumber(u"value"), 42);
    // A syntax error is reported while parsing, with the line in the script file.
    EXPECT_FALSE(run(u"var ok = 1;\nvar broken = ;", 40));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(u"Line 41"), std::u16string::npos) << tvp::toUtf8(errors()[0]);
    EXPECT_NE(errors()[0].find(u"var broken = ;"), std::u16string::npos);
}

TEST_F(ScriptHost, CallFunctionByName) {
    ASSERT_TRUE(run(u"var count = 0; function main() { count++; return 'done'; } function fails() { null.x(); }"));
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(m_engine->callFunction(m_view, u"main", &result), S_OK);
    EXPECT_EQ(text(result), u"done");
    VariantClear(&result);
    // The result pointer is optional; the function still runs, so count reaches 2.
    EXPECT_EQ(m_engine->callFunction(m_view, u"main", nullptr), S_OK);
    EXPECT_EQ(evalNumber(u"count"), 2);
    // An unknown name fails the look-up and runs nothing.
    EXPECT_TRUE(FAILED(m_engine->callFunction(m_view, u"missing", nullptr)));
    EXPECT_EQ(evalNumber(u"count"), 2);
    EXPECT_TRUE(errors().empty());
    // A runtime error is reported once and its failure returned.
    EXPECT_TRUE(FAILED(m_engine->callFunction(m_view, u"fails", nullptr)));
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(ScriptHost, TearDownOrderLeavesNothingBehind) {
    // DocProp.keep and w.self both hold w, so teardown must undo these references as well as the
    // handler.
    ASSERT_TRUE(run(uR"(
        var w = DocProp.controls('w1');
        w.AddEventHandler('onChange', function (s, c) { c.result = 1; });
        DocProp.keep = w;
        w.self = w;
    )"));
    EXPECT_EQ(element(u"w1").listenerCount(), 1u);
    tearDownEngine();
    // The retired proxies withdrew their listeners: the engine objects fire to nobody.
    EXPECT_EQ(element(u"w1").listenerCount(), 0u);
    // fire answers -1 once no listener is left to answer the event.
    EXPECT_EQ(element(u"w1").fire(u"onChange", 0), -1);
}

} // namespace
} // namespace tavui::testing
