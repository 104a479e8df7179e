// A feature model under a live engine context with the test host attached: what the feature and
// transaction tests build their trees in.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "entry/uiContext.h"
#include "features/DevFeature.h"
#include "features/Feature.h"
#include "features/FeatureFactory.h"
#include "features/Ref.h"
#include "harness/TestHost.h"

namespace tavtest {

using namespace tavui;

inline Ref<Feature> make(const char16_t* name, int32_t kind = kTavPlain, int32_t valueType = kTavNone,
                         const char16_t* initialText = nullptr) {
    return Ref<Feature>::adopt(makeFeature(name, kind, valueType, initialText));
}

// Appends a new child and returns it (borrowed: the parent holds it).
inline Feature* add(Feature* parent, const char16_t* name, int32_t valueType = kTavNone,
                    const char16_t* initialText = nullptr, int32_t kind = kTavPlain) {
    Ref<Feature> child = make(name, kind, valueType, initialText);
    EXPECT_TRUE(parent->appendChild(child.get()));
    return child.get();
}

inline std::u16string textOf(iFeature* feature) {
    return harness::TestHost::valueText(feature).value_or(u"<unreadable>");
}

class FeatureModel : public ::testing::Test {
protected:
    void SetUp() override {
        m_context = static_cast<uiContext*>(getDevIC());
        m_root = make(u"Device", kTavDevice);
        m_context->setFeatureRoot(m_root.get());
        m_host.attach(m_context);
    }
    void TearDown() override {
        m_host.detach();
        m_root.reset();
        m_context->release();
    }

    Feature* root() { return m_root.get(); }

    uiContext* m_context = nullptr;
    Ref<Feature> m_root;
    harness::TestHost m_host;
};

// A feature that counts the relations it is told and can act on them.
class ListeningFeature : public Feature {
public:
    explicit ListeningFeature(const char16_t* name) : Feature(name, kTavLong, nullptr) {}
    int32_t relation(int32_t code, iFeature* sender, int32_t level) override {
        heard.push_back({code, sender, level});
        if (onRelation) {
            onRelation(code, sender, level);
        }
        return Feature::relation(code, sender, level);
    }
    struct Heard {
        int32_t code;
        iFeature* sender;
        int32_t level;
    };
    size_t count(int32_t code) const {
        size_t n = 0;
        for (const Heard& h : heard) {
            n += h.code == code ? 1 : 0;
        }
        return n;
    }
    std::vector<Heard> heard;
    std::function<void(int32_t, iFeature*, int32_t)> onRelation;
};

} // namespace tavtest
