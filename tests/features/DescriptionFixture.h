// A feature model read from a small description written for the test, under a live engine context with
// the test host attached, wired up as start-up wires a loaded model.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <tvp/testing/MessageBoxPolicy.h>

#include "entry/uiContext.h"
#include "features/Feature.h"
#include "features/FeatureReader.h"
#include "features/Ref.h"
#include "harness/TempDir.h"
#include "harness/TestHost.h"

namespace tavtest {

using namespace tavui;

class DescriptionModel : public ::testing::Test {
protected:
    void SetUp() override {
        m_context = static_cast<uiContext*>(getDevIC());
        m_host.attach(m_context);
    }
    void TearDown() override {
        m_root.reset();
        m_host.detach();
        m_context->release();
    }

    // Writes the device's features inside <Document><DEVICE id="D">...</DEVICE></Document>.
    std::string writeDevice(const std::string& features) {
        return m_dir.write("ui.xml", "<Document><DEVICE id=\"D\">" + features + "</DEVICE></Document>");
    }

    // Reads device D from the features, installs the root and sends relations 5 and 6.
    Feature* load(const std::string& features) {
        std::string path = writeDevice(features);
        m_root = Ref<Feature>::adopt(readFeatures(path.c_str(), u"D", m_context));
        if (!m_root) {
            ADD_FAILURE() << "the description did not load";
            return nullptr;
        }
        m_context->setFeatureRoot(m_root.get());
        prepareFeatureModel(m_root.get());
        return m_root.get();
    }

    Feature* at(const char16_t* path) { return Feature::fromInterface(m_root->find(path)); }

    // The boolean an expression or constraint reads, or the read's failure code as -code.
    int truth(const char16_t* path) {
        Feature* f = at(path);
        if (!f || !f->value()) {
            return -100;
        }
        bool v = false;
        int32_t r = f->value()->asBool(&v);
        return r != 0 ? -r : (v ? 1 : 0);
    }

    bool setLong(const char16_t* path, int32_t value) {
        Feature* f = at(path);
        return f && f->value() && f->value()->assignLong(value) == 0;
    }

    // Sets an option list (or feat) to the feature the path names from that feature.
    bool select(const char16_t* path, const char16_t* option) {
        Feature* f = at(path);
        iFeature* target = f ? f->find(option) : nullptr;
        return target && f->value()->assignFeature(target) == 0;
    }

    tvp::MessageBoxPolicy::Scope m_boxes;
    harness::TempDir m_dir;
    uiContext* m_context = nullptr;
    harness::TestHost m_host;
    Ref<Feature> m_root;
};

} // namespace tavtest
