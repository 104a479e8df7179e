// A feature model read from a description written for the test, with its root published to a JScript
// engine as "dev" and the transaction methods as "FeatureContext": scripts drive the feature scripting
// objects as a driver UI's scripts would.
#pragma once

#include <gtest/gtest.h>

#include <oleauto.h>
#include <tvp/text.h>

#include "features/script/FeatureScriptRunner.h"
#include "tests/features/DescriptionFixture.h"
#include "tests/features/FeatureFixture.h"

namespace tavtest {

class FeatureScripts : public DescriptionModel {
protected:
    void TearDown() override {
        m_runner.close();
        DescriptionModel::TearDown();
    }

    // Loads the features and opens the engine over them.
    bool open(const std::string& features) {
        if (!load(features)) {
            return false;
        }
        if (!m_runner.open(m_context, m_root.get(), u"dev")) {
            ADD_FAILURE() << "the script engine did not open: " << errorText();
            return false;
        }
        return true;
    }

    bool run(const std::u16string& code, uint32_t line = 1) { return m_runner.run(code, line); }

    // The value of a script expression as text ("undefined" for no value, "<failed>" when it raised).
    std::u16string eval(const std::u16string& expression) {
        if (!run(u"function evaluate__() { return String(" + expression + u"); }", 1000)) {
            return u"<failed>";
        }
        VARIANT result;
        VariantInit(&result);
        if (FAILED(m_runner.call(u"evaluate__", &result))) {
            return u"<failed>";
        }
        std::u16string text = result.vt == VT_BSTR && result.bstrVal
                                  ? std::u16string(result.bstrVal, SysStringLen(result.bstrVal))
                                  : u"<no text>";
        VariantClear(&result);
        return text;
    }

    std::string errorText() const {
        std::string all;
        for (const auto& e : m_runner.errors()) {
            all += "[line " + std::to_string(e.line) + "] " + tvp::toUtf8(e.text) + " : " + tvp::toUtf8(e.source) + "\n";
        }
        return all;
    }
    size_t errorCount() const { return m_runner.errors().size(); }
    std::u16string output() const {
        std::u16string all;
        for (const auto& line : m_runner.output()) {
            all += line + u"\n";
        }
        return all;
    }

    // The host's take-over requests so far, as "hid" texts in order.
    std::u16string takes() const {
        std::u16string list;
        for (const auto& r : m_host.requests()) {
            if (r.operation == kTavTakeValue) {
                list += (list.empty() ? u"" : u",") + tvp::toU16(r.id);
            }
        }
        return list;
    }

    tavui::FeatureScriptRunner m_runner;
};

} // namespace tavtest
