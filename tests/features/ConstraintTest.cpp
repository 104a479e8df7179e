// Constraints and procedures: a constraint's value from its child expressions, its script object's seam,
// its changes inside transactions; a procedure's run through the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/ConstraintFeature.h"
#include "features/ExprFeature.h"
#include "features/ProcFeature.h"
#include "features/iModScriptObject.h"
#include "tests/features/DescriptionFixture.h"
#include "tests/features/FeatureFixture.h"

using namespace tavtest;
using namespace tavui;

namespace {

const char kRules[] =
    R"(<Settings><Booklet type="bool" value="false"/><Size type="long" value="1"/></Settings>
    <Rules><NoBooklet type="constraint">
      <booklet type="expr" feature="\Settings\Booklet" op="EQ" value="true"/>
      <large type="expr" feature="\Settings\Size" op="GT" value="3"/>
      <note type="string" value="not an expression"/>
    </NoBooklet></Rules>)";

TEST_F(DescriptionModel, ConstraintIsTrueWhileAnyChildExpressionIs) {
    ASSERT_TRUE(load(kRules));
    EXPECT_EQ(truth(u"Rules\\NoBooklet"), 0);
    auto* constraint = dynamic_cast<ConstraintFeature*>(at(u"Rules\\NoBooklet"));
    ASSERT_TRUE(constraint);
    Ref<ListeningFeature> watcher = Ref<ListeningFeature>::adopt(new ListeningFeature(u"watcher"));
    constraint->addListener(watcher.get());

    ASSERT_TRUE(setLong(u"Settings\\Size", 5));
    EXPECT_EQ(truth(u"Rules\\NoBooklet"), 1);
    EXPECT_GE(watcher->count(kRelationValueChanged), 1u);
    EXPECT_EQ(constraint->trueExpressions(), std::vector<iFeature*>{at(u"Rules\\NoBooklet\\large")});

    ASSERT_EQ(at(u"Settings\\Booklet")->value()->assignBool(true), 0);
    EXPECT_EQ(constraint->trueExpressions().size(), 2u);
    ASSERT_TRUE(setLong(u"Settings\\Size", 1));
    EXPECT_EQ(truth(u"Rules\\NoBooklet"), 1);
    ASSERT_EQ(at(u"Settings\\Booklet")->value()->assignBool(false), 0);
    EXPECT_EQ(truth(u"Rules\\NoBooklet"), 0);
    constraint->removeListener(watcher.get());
}

TEST_F(DescriptionModel, ConstraintCountsUnreadableExpressionsAsFalse) {
    ASSERT_TRUE(load(R"(<c type="constraint"><u type="expr" feature="\Missing" op="EQ" value="1"/></c>
                        <empty type="constraint"/>)"));
    EXPECT_EQ(truth(u"c"), 0);
    EXPECT_EQ(truth(u"empty"), 0);
}

TEST_F(DescriptionModel, ConstraintAnnouncesItsFirstValue) {
    ASSERT_TRUE(load(kRules));
    ListeningFeature* rulesWatch = new ListeningFeature(u"rulesWatch");
    at(u"Rules")->addListener(rulesWatch);
    EXPECT_EQ(truth(u"Rules\\NoBooklet"), 0);
    // The first read assigns the value with notifications: the parent hears of it.
    EXPECT_EQ(rulesWatch->count(kRelationChildChanged), 1u);
    at(u"Rules")->removeListener(rulesWatch);
    rulesWatch->release();
}

// A script object that records when its constraint asks it to rebuild its items.
class RecordingScriptObject final : public iModScriptObject {
public:
    int32_t retain() override { return ++refs; }
    int32_t release() override {
        if (--refs == 0) {
            delete this;
            return 0;
        }
        return refs;
    }
    void setProxy(IxsObjectProxy*) override {}
    IxsObjectProxy* proxy() override { return nullptr; }
    IxsObjectProxy* publish(IxsAttributes*, const char16_t*, bool) override { return nullptr; }
    bool hasHandlers() override { return false; }
    void firePropertyEvent(const char16_t*, iFeature*, tavui::ChangeRecord*) override {}
    void fireValueEvent(const char16_t*, iValue*, const TypedValue*) override {}
    void setItemsFrom(iFeature* feature) override {
        auto* constraint = dynamic_cast<ConstraintFeature*>(Feature::fromInterface(feature));
        ASSERT_TRUE(constraint);
        // Rebuilt before the constraint's own value changes: items and value must then agree.
        bool before = false;
        constraint->value()->asBool(&before);
        rebuilds.push_back({constraint->trueExpressions().size(), before});
    }
    void destroy() override { delete this; }
    iFeature* feature() override { return nullptr; }

    struct Rebuild {
        size_t trueCount;
        bool valueBefore;
    };
    std::vector<Rebuild> rebuilds;
    int32_t refs = 1;
};


TEST_F(DescriptionModel, ConstraintRebuildsItsScriptItemsBeforeItsValue) {
    Feature* root = load(R"(<Size type="long" value="1"/>)");
    ASSERT_TRUE(root);
    Ref<ConstraintFeature> constraint = Ref<ConstraintFeature>::adopt(new ConstraintFeature(u"Big"));
    ASSERT_TRUE(root->appendChild(constraint.get()));
    Ref<Feature> big = Ref<Feature>::adopt(new ExprFeature(u"big", u"\\Size", nullptr, u"3", u"GT"));
    ASSERT_TRUE(constraint->appendChild(big.get()));
    constraint->relation(kRelationResolve, root, -1);
    constraint->relation(kRelationPrepare, root, -1);
    // Given as the feature scripting layer gives it on first request; the feature keeps its own reference.
    Ref<RecordingScriptObject> items = Ref<RecordingScriptObject>::adopt(new RecordingScriptObject);
    constraint->setScriptObject(items.get());
    EXPECT_EQ(truth(u"Big"), 0);
    ASSERT_TRUE(setLong(u"Size", 5));
    ASSERT_EQ(items->rebuilds.size(), 1u);
    EXPECT_EQ(items->rebuilds[0].trueCount, 1u);
    EXPECT_FALSE(items->rebuilds[0].valueBefore);
    EXPECT_EQ(truth(u"Big"), 1);
}

TEST_F(DescriptionModel, ConstraintChangeReachesTheParentChainInsideTransactions) {
    ASSERT_TRUE(load(kRules));
    EXPECT_EQ(truth(u"Rules\\NoBooklet"), 0);
    Ref<ListeningFeature> rootWatch = Ref<ListeningFeature>::adopt(new ListeningFeature(u"rootWatch"));
    m_root->addListener(rootWatch.get());
    m_context->openTransaction();
    ASSERT_TRUE(setLong(u"Settings\\Size", 9));
    EXPECT_EQ(truth(u"Rules\\NoBooklet"), 0); // nothing is told before the level is evaluated
    m_context->evalTransaction();
    EXPECT_EQ(truth(u"Rules\\NoBooklet"), 1);
    // "Rules" is not a constraint; the root hears of the change only because a constraint changed below
    // it, which is passed up one more level than an ordinary child change.
    auto heardAtLevel0 = [](const ListeningFeature& w) {
        return std::any_of(w.heard.begin(), w.heard.end(),
                           [](auto& h) { return h.code == kRelationChildChanged && h.level == 0; });
    };
    EXPECT_TRUE(heardAtLevel0(*rootWatch));
    m_context->undoTransaction();
    EXPECT_EQ(truth(u"Rules\\NoBooklet"), 0);
    m_context->closeTransaction();
    m_root->removeListener(rootWatch.get());
}

TEST_F(DescriptionModel, ProcedureRunsThroughTheHostAndReturnsItsValue) {
    ASSERT_TRUE(load(R"(<Procedures><DownloadFont type="proc" hid="400"/><Unknown type="proc" hid="401"/>
                        <NoHid type="proc"/></Procedures>)"));
    m_host.setProcedure(u"DownloadFont", [](iFeature* feature) { return feature->value()->assignShort(7); });
    auto* proc = dynamic_cast<ProcFeature*>(at(u"Procedures\\DownloadFont"));
    ASSERT_TRUE(proc);
    EXPECT_EQ(textOf(proc), u"0");
    int16_t result = -1;
    EXPECT_EQ(proc->execute(&result), 0);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(m_host.requests().back().id, 400);
    EXPECT_EQ(m_host.requests().back().operation, kTavRunProcedure);
    // A procedure the host does not run, or one without host id, fails with the host's answer.
    result = -1;
    EXPECT_NE(dynamic_cast<ProcFeature*>(at(u"Procedures\\Unknown"))->execute(&result), 0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(dynamic_cast<ProcFeature*>(at(u"Procedures\\NoHid"))->execute(&result), 1);
}

} // namespace
