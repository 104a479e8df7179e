// Runs scripts over a feature model without a view: the model's root and "FeatureContext" are published
// to a JScript engine as named items, beside "DocProp" (the view object, empty here) and a function
// echo(...) that prints its arguments as one line. Script errors are collected with their line and
// source text instead of being shown.
//
// It lets a driver-UI author try the feature logic of a UI, and the tests drive the feature scripting
// objects through real scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <oaidl.h>
#include <tavui/host.h>

class IxsObjectProxy;

namespace tavui {

class ContextScriptObj;
class Feature;

class FeatureScriptRunner {
public:
    struct ScriptError {
        uint32_t line{0}; // 1-based line of the script text; 0 when the error has no position
        std::u16string text;
        std::u16string source;
    };

    FeatureScriptRunner();
    ~FeatureScriptRunner();
    FeatureScriptRunner(const FeatureScriptRunner&) = delete;
    FeatureScriptRunner& operator=(const FeatureScriptRunner&) = delete;

    // Creates the engine and publishes the root under rootName and the context's "FeatureContext".
    // False when the engine cannot be had; the reason is the first error.
    bool open(iContext* context, Feature* root, const std::u16string& rootName);
    // Parses and runs script text whose first line is line startLine; false when it failed.
    bool run(const std::u16string& code, uint32_t startLine = 1);
    // Calls a global script function without arguments; result may be null.
    HRESULT call(const std::u16string& function, VARIANT* result);
    // Ends the run: levels the script opened and left open are evaluated and closed (answered as their
    // number), the proxies retire and the engine closes. Called by the destructor when not called.
    int32_t close();

    const std::vector<std::u16string>& output() const;
    const std::vector<ScriptError>& errors() const;
    // The proxy of the root and of "FeatureContext" (for tests that hand them to the engine directly).
    IxsObjectProxy* rootProxy() const { return m_rootProxy; }

private:
    class Site;
    class Console;
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    Site* m_site = nullptr;
    Console* m_console = nullptr;
    IxsObjectProxy* m_view = nullptr;
    IxsObjectProxy* m_rootProxy = nullptr;
    ContextScriptObj* m_contextObject = nullptr;
    struct Engine;
    std::unique_ptr<Engine> m_engine;
    bool m_closed = false;
};

} // namespace tavui
