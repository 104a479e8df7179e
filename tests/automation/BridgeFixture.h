// A script engine with "DocProp" published over a tree of test elements:
//   DocProp (view)
//     frames("main")
//       panes("body")
//         panels("general"): controls w1 (items i1, i2), w2
//         panels("advanced"): controls w3
//       menus: file (menu) > recent (menu) > open (menu item); quit (menu item of the frame)
// Scripts run through the real engine; errors are the message boxes the host showed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <oleauto.h>
#include <ocidl.h>
#include <tvp/text.h>
#include <ZorOV.h>
#include <tvp/ComPtr.h>
#include <tvp/testing/MessageBoxPolicy.h>

#include "automation/IScriptEngine.h"
#include "automation/IxsObjectProxy.h"
#include "harness/ScriptTestObjects.h"

namespace tavui::testing {

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The element of that name and its proxy.
    harness::ScriptTestElement& element(const std::u16string& name) { return *m_elements.at(name); }
    IxsObjectProxy* proxy(const std::u16string& name) { return m_proxies.at(name); }
    // Adds an element under `parent` with the parent's creation operation for `kind`.
    IxsObjectProxy* add(const std::u16string& parent, const std::u16string& name, const char* kind);

    // Parses and runs a block; false when the engine refused it (the error is in the message boxes).
    bool run(const std::u16string& code, uint32_t startLine = 1);
    // The value of a script expression.
    VARIANT eval(const std::u16string& expression);
    std::u16string evalText(const std::u16string& expression);
    double evalNumber(const std::u16string& expression);
    bool evalBool(const std::u16string& expression);
    // The texts of the script error reports so far.
    std::vector<std::u16string> errors() const;

    // Ends the engine (view proxy retired first, as the builder does) ahead of the test's end.
    void tearDownEngine();

    IxsObjectProxy* m_view{nullptr};
    tvp::ComPtr<IDispatch> m_viewRef;
    IScriptEngine* m_engine{nullptr};
    std::map<std::u16string, std::unique_ptr<harness::ScriptTestElement>> m_elements;
    std::map<std::u16string, IxsObjectProxy*> m_proxies;
    tvp::MessageBoxPolicy::Scope m_boxes;
};

std::u16string text(const VARIANT& value);

} // namespace tavui::testing
