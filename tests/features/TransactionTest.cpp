// Transaction levels over a feature model: recording, evaluation, undo, nested close and the physical
// removal of deleted children.
#include <gtest/gtest.h>

#include <tvp/text.h>

#include "features/ChangeRecord.h"
#include "features/OptListFeature.h"
#include "tests/features/FeatureFixture.h"

using namespace tavtest;
using namespace tavui;

namespace {

class Transactions : public FeatureModel {
protected:
    void SetUp() override {
        FeatureModel::SetUp();
        m_a = add(root(), u"A", kTavLong, u"1");
        m_a->setHid(20);
        m_watcher = new ListeningFeature(u"Watcher");
        m_a->addListener(m_watcher);
    }
    void TearDown() override {
        m_a->removeListener(m_watcher);
        m_watcher->release();
        FeatureModel::TearDown();
    }
    size_t takes() const {
        size_t n = 0;
        for (const auto& r : m_host.requests()) {
            n += r.operation == kTavTakeValue ? 1 : 0;
        }
        return n;
    }
    void setA(int32_t v) {
        m_a->value()->setHostApply(true);
        ASSERT_EQ(m_a->value()->assignLong(v), 0);
        m_a->value()->setHostApply(false);
    }

    Feature* m_a = nullptr;
    ListeningFeature* m_watcher = nullptr;
};

TEST_F(Transactions, WithoutALevelChangesGoOutAtOnce) {
    setA(2);
    EXPECT_EQ(takes(), 1u);
    EXPECT_EQ(m_host.featureText(20), u"2");
    EXPECT_EQ(m_watcher->count(kRelationValueChanged), 1u);
    EXPECT_EQ(m_a->recordCount(), 0u);
}

TEST_F(Transactions, InsideALevelChangesWaitForEvaluation) {
    EXPECT_EQ(m_context->openTransaction(), 0);
    setA(2);
    EXPECT_EQ(takes(), 0u);
    EXPECT_EQ(m_watcher->count(kRelationValueChanged), 0u);
    EXPECT_EQ(m_context->evalTransaction(), 0);
    EXPECT_EQ(takes(), 1u);
    EXPECT_EQ(m_host.featureText(20), u"2");
    ASSERT_EQ(m_watcher->count(kRelationValueChanged), 1u);
    EXPECT_EQ(m_watcher->heard.back().level, 0);
    // Evaluating again does not hand the same change over twice.
    m_context->evalTransaction();
    EXPECT_EQ(takes(), 1u);
    EXPECT_EQ(m_watcher->count(kRelationValueChanged), 1u);
}

TEST_F(Transactions, UndoRestoresTheFirstOldValue) {
    m_context->openTransaction();
    setA(2);
    setA(3);
    m_context->undoTransaction();
    EXPECT_EQ(textOf(m_a), u"1");
    // Undo evaluates: the host gets the restored value.
    EXPECT_EQ(m_host.featureText(20), u"1");
}

TEST_F(Transactions, InnerLevelFoldsIntoTheOuterOne) {
    m_context->openTransaction();
    setA(2);
    EXPECT_EQ(m_context->openTransaction(), 1);
    setA(3);
    EXPECT_EQ(m_context->closeTransaction(), 0);
    m_context->undoTransaction();
    EXPECT_EQ(textOf(m_a), u"1");
    EXPECT_EQ(m_context->closeTransaction(), -1);
    EXPECT_EQ(m_a->recordCount(), 0u);
}

TEST_F(Transactions, InnerRecordIsRelabelledWhenTheOuterLevelHasNone) {
    m_context->openTransaction();
    m_context->openTransaction();
    setA(5);
    m_context->closeTransaction();
    ChangeRecord* outer = m_a->recordFor(0, false);
    ASSERT_NE(outer, nullptr);
    EXPECT_TRUE(outer->valueChanged);
    EXPECT_EQ(outer->oldValue().payload.l, 1);
}

TEST_F(Transactions, ClosingTheOutermostLevelForgetsItsRecords) {
    m_context->openTransaction();
    setA(2);
    EXPECT_EQ(m_context->closeTransaction(), -1);
    EXPECT_EQ(m_a->recordCount(), 0u);
    m_context->undoTransaction();
    EXPECT_EQ(textOf(m_a), u"2");
    EXPECT_EQ(m_context->closeTransaction(), -1);
}

TEST_F(Transactions, TextAndBinaryOldValuesSurviveTheChange) {
    Feature* name = add(root(), u"Name", kTavString, u"first");
    Feature* blob = add(root(), u"Blob", kTavBinary, u"AB");
    textOf(name);
    textOf(blob);
    m_context->openTransaction();
    name->value()->assignText(u"second");
    const uint8_t bytes[] = {9, 9, 9};
    blob->value()->assignBinary(bytes, 3);
    m_context->undoTransaction();
    EXPECT_EQ(textOf(name), u"first");
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(blob->value()->asBinary(&data, &length), 0);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(data)), u"AB");
}

TEST_F(Transactions, UnsetOldValueIsDroppedOnUndo) {
    Feature* b = add(root(), u"B", kTavLong);
    m_context->openTransaction();
    ASSERT_EQ(b->value()->assignLong(4), 0);
    m_context->undoTransaction();
    EXPECT_FALSE(b->value()->isSet());
}

TEST_F(Transactions, FeatureReferenceIsRestoredByPath) {
    Feature* options = add(root(), u"Choices");
    Feature* one = add(options, u"One");
    Feature* two = add(options, u"Two");
    Feature* pick = add(root(), u"Pick", kTavFeature, u"\\Choices\\One");
    iFeature* out = nullptr;
    ASSERT_EQ(pick->value()->asFeature(&out), 0);
    ASSERT_EQ(out, one);
    m_context->openTransaction();
    ASSERT_EQ(pick->value()->assignFeature(two), 0);
    EXPECT_EQ(pick->recordFor(0, false)->oldText(), u"\\Choices\\One");
    m_context->undoTransaction();
    ASSERT_EQ(pick->value()->asFeature(&out), 0);
    EXPECT_EQ(out, one);
}

TEST_F(Transactions, DeletedChildStaysUntilTheLevelCloses) {
    Feature* paper = add(root(), u"Paper", kTavFeature, u"Letter", kTavOptionList);
    Feature* options = add(paper, u"Options");
    add(options, u"A4");
    Feature* letter = add(options, u"Letter");
    Ref<Feature> held(letter);
    root()->relation(kRelationPrepare, root(), -1);
    iFeature* chosen = nullptr;
    ASSERT_EQ(paper->value()->asFeature(&chosen), 0);

    m_context->openTransaction();
    m_context->openTransaction();
    iPropertyIterator* it = options->children();
    it->last();
    EXPECT_EQ(it->remove(), 1);
    it->release();
    EXPECT_EQ(options->rawChildren().size(), 2u);
    EXPECT_FALSE(letter->present());
    EXPECT_EQ(paper->find(u"Letter"), nullptr);
    ChangeRecord* record = options->recordFor(1, false);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->removed.size(), 1u);
    EXPECT_EQ(record->removed[0].get(), letter);

    // Listeners learn of the deletion at evaluation: the option list drops its selection.
    EXPECT_TRUE(paper->valueRefersTo(letter));
    m_context->evalTransaction();
    EXPECT_FALSE(paper->valueRefersTo(letter));
    EXPECT_TRUE(paper->recordFor(1, false)->valueChanged);

    // Closing the inner level removes the child, whatever the depth.
    EXPECT_EQ(m_context->closeTransaction(), 0);
    EXPECT_EQ(options->rawChildren().size(), 1u);
    EXPECT_EQ(letter->rawParent(), nullptr);
    m_context->closeTransaction();
}

TEST_F(Transactions, RemovalWithoutALevelReleasesAtOnce) {
    Feature* b = add(root(), u"B");
    Ref<Feature> held(b);
    EXPECT_TRUE(root()->removeChildAt(1));
    EXPECT_EQ(held->rawParent(), nullptr);
    EXPECT_EQ(root()->presentChildCount(), 1);
}

TEST_F(Transactions, ChildListChangesAreRecorded) {
    Feature* group = add(root(), u"Group");
    Feature* member = add(group, u"Member", kTavLong, u"0");
    m_context->openTransaction();
    Feature* added = add(group, u"New");
    member->value()->assignLong(3);
    m_context->openTransaction();
    ChangeRecord* record = group->recordFor(0, false);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->propertyUpdate);
    ASSERT_EQ(record->added.size(), 1u);
    EXPECT_EQ(record->added[0].get(), added);
    m_context->closeTransaction();
    // The member's change is reported to the group when the listeners are told.
    m_context->evalTransaction();
    EXPECT_TRUE(record->changed.empty()); // emptied after the script-event phase
    EXPECT_FALSE(record->propertyUpdate);
    m_context->closeTransaction();
}

TEST_F(Transactions, PropertyReferenceReportsItsTargetsChildListToItsParent) {
    Feature* group = add(root(), u"Group");
    Feature* page = add(root(), u"Page");
    add(page, u"Shared", kTavNone, u"\\Group", kTavPropertyReference);
    root()->relation(kRelationResolve, root(), -1);
    Ref<ListeningFeature> watcher = Ref<ListeningFeature>::adopt(new ListeningFeature(u"W"));
    page->addListener(watcher.get());
    std::vector<Feature*> seenAdded;
    watcher->onRelation = [&](int32_t code, iFeature*, int32_t level) {
        ChangeRecord* record = page->recordFor(level, false);
        if (code == kRelationChildChanged && record) {
            EXPECT_TRUE(record->propertyUpdate);
            for (const Ref<Feature>& f : record->added) {
                seenAdded.push_back(f.get());
            }
        }
    };
    m_context->openTransaction();
    Feature* fresh = add(group, u"Fresh");
    m_context->evalTransaction();
    // The page hears of it from the reference and again when its own record is evaluated.
    ASSERT_FALSE(seenAdded.empty());
    for (Feature* f : seenAdded) {
        EXPECT_EQ(f, fresh);
    }
    watcher->onRelation = nullptr;
    page->removeListener(watcher.get());
    m_context->closeTransaction();
}

// A value no resolver takes is not lost: the evaluation says so, the record stays pending, and the next
// evaluation hands it over once a host takes it; a feature without a host id has nothing to hand over.
TEST_F(Transactions, UntakenValueStaysPendingUntilTheHostTakesIt) {
    Feature* local = add(root(), u"Local", kTavLong, u"0");
    m_context->openTransaction();
    setA(7);
    local->value()->assignLong(3);
    m_host.detach();
    EXPECT_EQ(m_context->evalTransaction(), 1);
    EXPECT_FALSE(m_a->recordFor(0, false)->applied);
    EXPECT_TRUE(local->recordFor(0, false)->applied);
    EXPECT_EQ(m_context->evalTransaction(), 1);
    m_host.attach(m_context);
    EXPECT_EQ(m_context->evalTransaction(), 0);
    EXPECT_EQ(takes(), 1u);
    EXPECT_EQ(m_host.featureText(20), u"7");
    EXPECT_TRUE(m_a->recordFor(0, false)->applied);
    // Handed over once: a further evaluation sends nothing again.
    EXPECT_EQ(m_context->evalTransaction(), 0);
    EXPECT_EQ(takes(), 1u);
    m_context->closeTransaction();
}

TEST_F(Transactions, ListenerChangesDuringEvaluationGoOutAtOnce) {
    Feature* b = add(root(), u"B", kTavLong, u"0");
    b->setHid(21);
    m_watcher->onRelation = [&](int32_t code, iFeature*, int32_t) {
        if (code == kRelationValueChanged) {
            b->value()->setHostApply(true);
            b->value()->assignLong(8);
            b->value()->setHostApply(false);
        }
    };
    m_context->openTransaction();
    setA(2);
    m_context->evalTransaction();
    EXPECT_EQ(m_host.featureText(21), u"8");
    m_watcher->onRelation = nullptr;
    m_context->closeTransaction();
}

TEST_F(Transactions, LevelsWithoutAFeatureModel) {
    m_context->setFeatureRoot(nullptr);
    EXPECT_EQ(m_context->closeTransaction(), -1);
    EXPECT_EQ(m_context->openTransaction(), 0);
    EXPECT_EQ(m_context->openTransaction(), 1);
    EXPECT_EQ(m_context->evalTransaction(), 0);
    EXPECT_EQ(m_context->undoTransaction(), 0);
    EXPECT_EQ(m_context->closeTransaction(), 0);
    EXPECT_EQ(m_context->closeTransaction(), -1);
    EXPECT_EQ(m_context->closeTransaction(), -1);
}

} // namespace

namespace {

// Evaluation hands the changes to the host in the order of the tree, not of the changes, also after the
// list has shifted under the changed features; undo puts every first old value back.
TEST_F(Transactions, ChangesAreEvaluatedInTreeOrder) {
    Feature* group = add(root(), u"Group");
    Feature* x = add(group, u"X", kTavLong, u"0");
    Feature* y = add(group, u"Y", kTavLong, u"0");
    Feature* z = add(root(), u"Z", kTavLong, u"0");
    x->setHid(31);
    y->setHid(32);
    z->setHid(33);
    m_context->openTransaction();
    for (Feature* f : {z, y, x}) {
        ASSERT_EQ(f->value()->assignLong(f->hid()), 0);
    }
    setA(7);
    // A child inserted in front of the changed ones moves them along the list.
    Ref<Feature> first = make(u"First", kTavPlain, kTavLong, u"0");
    ASSERT_TRUE(group->insertChildAt(0, first.get()));
    m_host.clearRequests();
    m_context->evalTransaction();
    std::vector<int32_t> taken;
    for (const auto& request : m_host.requests()) {
        if (request.operation == kTavTakeValue) {
            taken.push_back(request.id);
        }
    }
    EXPECT_EQ(taken, (std::vector<int32_t>{20, 31, 32, 33}));
    m_context->undoTransaction();
    for (Feature* f : {m_a, x, y, z}) {
        SCOPED_TRACE(f->hid());
        EXPECT_EQ(textOf(f), f == m_a ? u"1" : u"0");
    }
    m_context->closeTransaction();
}

// A listener that changes a feature while the listeners are told: a feature further on in the tree is
// told about in the same pass like every other changed feature; one that the pass has already passed
// is only announced at once.
TEST_F(Transactions, ListenerChangesAheadOfTheWalkJoinIt) {
    Ref<Feature> madeBefore = make(u"Before", kTavPlain, kTavLong, u"0");
    ASSERT_TRUE(root()->insertChildAt(0, madeBefore.get()));
    Feature* before = madeBefore.get();
    Feature* after = add(root(), u"After", kTavLong, u"0");
    struct Case {
        Feature* changed;
        std::vector<int32_t> heard; // what the changed feature's own listener hears
    };
    const Case cases[] = {
        {after, {kRelationValueChanged, kRelationValueChanged}},
        {before, {kRelationValueChanged}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tvp::toUtf8(c.changed->name()));
        Ref<ListeningFeature> listener = Ref<ListeningFeature>::adopt(new ListeningFeature(u"L"));
        c.changed->addListener(listener.get());
        int32_t next = 50;
        m_watcher->onRelation = [&](int32_t code, iFeature*, int32_t) {
            if (code == kRelationValueChanged) {
                c.changed->value()->assignLong(++next);
            }
        };
        m_context->openTransaction();
        setA(next);
        m_context->evalTransaction();
        std::vector<int32_t> heard;
        for (const auto& h : listener->heard) {
            heard.push_back(h.code);
        }
        EXPECT_EQ(heard, c.heard);
        m_watcher->onRelation = nullptr;
        c.changed->removeListener(listener.get());
        m_context->closeTransaction();
    }
}

} // namespace

namespace {

// A feature deleted at an inner level is taken out of the tree while it still holds a record of the
// enclosing level; it may outlive the whole model and its context.
TEST(TransactionBookkeeping, FeatureTakenOutAtAnInnerLevelOutlivesItsContext) {
    auto* context = static_cast<uiContext*>(getDevIC());
    Ref<Feature> device = make(u"Device", kTavDevice);
    context->setFeatureRoot(device.get());
    Feature* group = add(device.get(), u"Group");
    Ref<Feature> held(add(group, u"X", kTavLong, u"1"));
    context->openTransaction();
    ASSERT_EQ(held->value()->assignLong(2), 0);
    context->openTransaction();
    ASSERT_TRUE(group->removeChildAt(0));
    EXPECT_EQ(context->closeTransaction(), 0);
    EXPECT_EQ(held->rawParent(), nullptr);
    EXPECT_EQ(held->recordCount(), 1u);
    EXPECT_EQ(context->closeTransaction(), -1);
    context->setFeatureRoot(nullptr);
    device.reset();
    context->release();
    // Its end must not reach the bookkeeping of the context that is gone.
    held.reset();
}

} // namespace
