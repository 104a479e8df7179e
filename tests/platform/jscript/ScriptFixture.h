// One engine created the way a host creates it, with the test site and the "T" object that the
// script-side expect() reports to.
#pragma once

#include "TestObject.h"
#include "harness/ScriptSite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jstest {

using harness::ReportedError;
using harness::ScriptSite;

class ScriptFixture {
public:
    // Creates the engine from the ProgID "JScript", sets the site, InitNew, adds "T" and parses the
    // expect() prelude.
    ScriptFixture();
    ~ScriptFixture();

    // Adds a visible named item.
    HRESULT addItem(const std::u16string& name, IUnknown* object);
    HRESULT parse(const std::u16string& code, ULONG startLine = 1, ULONG_PTR cookie = 0);
    HRESULT start();
    // callFunction as a host does it: GetScriptDispatch, GetIDsOfNames, Invoke(DISPATCH_METHOD).
    HRESULT call(const std::u16string& name, VARIANT* result = nullptr);
    // Parses and starts `code`, then asserts that every expect() in it held, that it checked
    // something and that no error was reported.
    void runChecks(const std::u16string& code);
    void close();

    ComPtr<IActiveScript> engine;
    ComPtr<IActiveScriptParse> parser;
    ComPtr<ScriptSite> site;
    ComPtr<TestObject> tester;
    std::vector<std::string> failures;
    int checks{0};
};

std::string narrow(const std::u16string& s);

} // namespace jstest
