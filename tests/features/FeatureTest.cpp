// Features: paths, the child iterator and child-list changes, host requests, relations, references,
// searches and copies.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <tvp/text.h>

#include "features/FeatValue.h"
#include "features/FeatureRef.h"
#include "features/InstOptListFeature.h"
#include "features/OptListFeature.h"
#include "features/PropertyRef.h"
#include "features/ValueArray.h"
#include "tests/features/FeatureFixture.h"

using namespace tavtest;
using namespace tavui;

namespace {

// Feature references come from the description reader, not from makeFeature.
Feature* addRef(Feature* parent, const char16_t* name, const char16_t* path) {
    // The returned raw pointer stays usable through the parent's hold on the child once the local
    // Ref goes away.
    Ref<Feature> ref = Ref<Feature>::adopt(new FeatureRef(name, kTavNone, path));
    EXPECT_TRUE(parent->appendChild(ref.get()));
    return ref.get();
}

// Each children() call hands out an iterator that must be released after the walk.
std::vector<std::u16string> walk(iFeature* feature) {
    std::vector<std::u16string> names;
    iPropertyIterator* it = feature->children();
    for (it->first(); it->valid(); it->next()) {
        names.emplace_back(it->current()->name());
    }
    it->release();
    return names;
}

TEST_F(FeatureModel, PathsWalkUpDownAndFromTheRoot) {
    Feature* a = add(root(), u"A");
    Feature* b = add(a, u"B");
    Feature* c = add(b, u"C");
    add(root(), u"D");
    struct Case {
        Feature* from;
        const char16_t* path;
        iFeature* expected;
    };
    // For example, "..\\..\\.." from C climbs C to B to A to the root. A leading backslash starts
    // from the root and "." stays put. An empty path, a climb above the root, an unknown name and
    // a trailing separator all give null.
    const Case cases[] = {
        {c, u"..\\..", a},
        {c, u"..\\..\\..", root()},
        {c, u"\\A\\B", b},
        {root(), u"\\", root()},
        {b, u".", b},
        {b, u"..", a},
        {b, u".\\C", c},
        {root(), u"A\\B\\C", c},
        {root(), u"", nullptr},
        {root(), u"..\\A", nullptr},
        {root(), u"..", nullptr},
        {root(), u"X", nullptr},
        {root(), u"A\\", nullptr},
        {c, u"\\D", root()->ownChild(u"D")},
        {root(), u"A\\X\\C", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(tvp::toUtf8(k.path));
        EXPECT_EQ(k.from->find(k.path), k.expected);
    }
    EXPECT_EQ(root()->find(nullptr), nullptr);
}

TEST_F(FeatureModel, LongPathsCostNoStack) {
    Feature* a = add(root(), u"A");
    std::u16string up;
    for (int i = 0; i < 200000; ++i) {
        up += u"..\\";
    }
    // After one climb from A, the next "..\\" would go above the root, so the walk answers null
    // without recursing 200000 deep.
    EXPECT_EQ(a->find((up + u"A").c_str()), nullptr);
    std::u16string slashes(200000, u'\\');
    // A run of separators resolves to the root.
    EXPECT_EQ(a->find(slashes.c_str()), root());
    std::u16string down;
    for (int i = 0; i < 100000; ++i) {
        down += u".\\";
    }
    EXPECT_EQ(root()->find((down + u"A").c_str()), a);
}

TEST_F(FeatureModel, NameIdIsMadeOnceAndReadsTheName) {
    Feature* collate = add(root(), u"Collate", kTavBool);
    // The first find of "nameId" makes the child, and the second returns the same one, which
    // counts as the only present child.
    iFeature* id = collate->find(u"nameId");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(textOf(id), u"Collate");
    EXPECT_EQ(collate->find(u"nameId"), id);
    EXPECT_EQ(collate->presentChildCount(), 1);
    EXPECT_EQ(root()->find(u"Collate\\nameId"), id);
    // Only the whole path "nameId" makes one.
    EXPECT_EQ(collate->find(u"nameIdX"), nullptr);
    // With no feature named Missing, there is nothing to make a nameId on.
    EXPECT_EQ(root()->find(u"Missing\\nameId"), nullptr);
}

TEST_F(FeatureModel, IteratorWalksPresentChildren) {
    iPropertyIterator* it = root()->children();
    // On an empty list the iterator has count 0, no current child and is not valid.
    EXPECT_EQ(it->count(), 0);
    EXPECT_EQ(it->current(), nullptr);
    EXPECT_FALSE(it->valid());
    Ref<Feature> a = make(u"A");
    Ref<Feature> b = make(u"B");
    Ref<Feature> c = make(u"C");
    // append answers the child count after the addition.
    EXPECT_EQ(it->append(a.get()), 1);
    EXPECT_EQ(it->append(c.get()), 2);
    it->last();
    EXPECT_EQ(it->current(), c.get());
    // After last() the iterator stands on C, so insert puts B before it and answers the new count,
    // 3.
    EXPECT_EQ(it->insert(b.get()), 3);
    EXPECT_EQ(walk(root()), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    it->first();
    it->previous();
    EXPECT_FALSE(it->valid());
    it->last();
    it->next();
    EXPECT_FALSE(it->valid());
    EXPECT_EQ(it->current(), c.get()); // past the end: the last child
    it->first();
    it->next();
    // remove takes out B, the current child after first() and next(), answers the 2 children left
    // and clears B's parent.
    EXPECT_EQ(it->remove(), 2);
    EXPECT_EQ(walk(root()), (std::vector<std::u16string>{u"A", u"C"}));
    EXPECT_EQ(b->rawParent(), nullptr);
    it->release();
}

TEST_F(FeatureModel, AppendRefusesCycles) {
    Feature* a = add(root(), u"A");
    Feature* b = add(a, u"B");
    // Appending the root, an ancestor, itself or null is refused; the iterator's append signals
    // the same refusal with 0.
    EXPECT_FALSE(b->appendChild(root()));
    EXPECT_FALSE(b->appendChild(a));
    EXPECT_FALSE(b->appendChild(b));
    EXPECT_FALSE(b->appendChild(nullptr));
    iPropertyIterator* it = b->children();
    EXPECT_EQ(it->append(a), 0);
    it->release();
    EXPECT_EQ(b->presentChildCount(), 0);
}

TEST_F(FeatureModel, PropertyReferenceContributesItsTargetsChildren) {
    Feature* group = add(root(), u"Group");
    add(group, u"X");
    add(group, u"Y");
    Feature* page = add(root(), u"Page");
    add(page, u"A");
    add(page, u"Shared", kTavNone, u"\\Group", kTavPropertyReference);
    add(page, u"B");
    // Resolving replaces Shared's place in Page's walk with Group's children, giving A, X, Y, B;
    // find skips the reference's own name.
    root()->relation(kRelationResolve, root(), -1);
    EXPECT_EQ(walk(page), (std::vector<std::u16string>{u"A", u"X", u"Y", u"B"}));
    EXPECT_EQ(page->find(u"Y"), group->ownChild(u"Y"));
    EXPECT_EQ(page->find(u"Shared"), nullptr);

    // Inserting inside the reference's range lands in the target.
    iPropertyIterator* it = page->children();
    it->first();
    it->next();
    it->next(); // on Y
    Ref<Feature> inserted = make(u"Z");
    // With the iterator on Y, Z lands in Group before Y, and the answer 5 is Page's new walk
    // count: A, X, Z, Y, B.
    EXPECT_EQ(it->insert(inserted.get()), 5);
    it->release();
    EXPECT_EQ(walk(group), (std::vector<std::u16string>{u"X", u"Z", u"Y"}));
    EXPECT_EQ(inserted->rawParent(), group);

    // The raw list still holds the reference itself at index 1, and walking it yields its target's
    // children.
    iFeature* shared = page->rawChildren()[1].get();
    EXPECT_EQ(shared->kind(), kTavPropertyReference);
    EXPECT_EQ(walk(shared), (std::vector<std::u16string>{u"X", u"Z", u"Y"}));
}

TEST_F(FeatureModel, ReferenceCyclesEndInsteadOfLooping) {
    // A property reference to its own ancestor stays unresolved.
    Feature* a = add(root(), u"A");
    // Self's target ".." is its own parent A, so it stays unresolved and A shows no children.
    Feature* self = add(a, u"Self", kTavNone, u"..", kTavPropertyReference);
    // Two property references that lead into each other.
    Feature* x = add(root(), u"X");
    Feature* y = add(root(), u"Y");
    add(x, u"ToY", kTavNone, u"\\Y", kTavPropertyReference);
    add(y, u"ToX", kTavNone, u"\\X", kTavPropertyReference);
    add(x, u"InX");
    // Feature references in a ring.
    Feature* r1 = addRef(root(), u"R1", u"\\R2");
    Feature* r2 = addRef(root(), u"R2", u"\\R1");
    root()->relation(kRelationResolve, root(), -1);

    EXPECT_EQ(static_cast<PropertyRef*>(self)->target(), nullptr);
    EXPECT_EQ(a->presentChildCount(), 0);
    // Each of X and Y shows at least one child even though their references lead into each other.
    EXPECT_GE(x->presentChildCount(), 1);
    EXPECT_GE(y->presentChildCount(), 1);
    // These calls only need to return: walking, searching, reading a value, climbing and copying
    // over the cycles all end.
    walk(x);
    walk(y);
    EXPECT_EQ(x->find(u"Nothing"), nullptr);
    // In the ring at least one of the two references stays unresolved.
    EXPECT_TRUE(r1->kind() == kTavFeatureReference || r2->kind() == kTavFeatureReference);
    r1->value();
    r2->find(u"..");
    Ref<Feature> copy = Ref<Feature>::adopt(Feature::fromInterface(root()->copy()));
    EXPECT_NE(copy.get(), nullptr);
}

TEST_F(FeatureModel, FeatureReferenceStandsForItsTarget) {
    Feature* paper = add(root(), u"Paper", kTavString, u"A4");
    paper->setHid(12);
    Feature* page = add(root(), u"Page");
    Feature* ref = addRef(page, u"PaperRef", u"\\Paper");
    // Before resolving, the reference reports its own kind. Afterwards it reports Plain and
    // answers its target's hid, value object and parent, but keeps its own name.
    EXPECT_EQ(ref->kind(), kTavFeatureReference);
    root()->relation(kRelationResolve, root(), -1);
    EXPECT_EQ(ref->kind(), kTavPlain);
    EXPECT_EQ(ref->hid(), 12);
    EXPECT_EQ(ref->value(), paper->value());
    EXPECT_EQ(ref->parent(), root());
    EXPECT_EQ(textOf(ref), u"A4");
    EXPECT_EQ(std::u16string(ref->name()), u"PaperRef");

    // A change of the target reaches the reference's parent as a change of the target.
    ListeningFeature* watcher = new ListeningFeature(u"W");
    // Paper's change reaches Page through the reference, and Page tells its listener with itself
    // as sender.
    page->addListener(watcher);
    paper->value()->assignText(u"Letter");
    ASSERT_EQ(watcher->count(kRelationChildChanged), 1u);
    EXPECT_EQ(watcher->heard[0].sender, page);
    page->removeListener(watcher);
    watcher->release();

    // Releasing the target leaves the reference unresolved.
    root()->removeChildAt(0);
    EXPECT_EQ(ref->kind(), kTavFeatureReference);
}

TEST_F(FeatureModel, ListenersThatFeedBackEnd) {
    ListeningFeature* a = new ListeningFeature(u"A");
    ListeningFeature* b = new ListeningFeature(u"B");
    root()->appendChild(a);
    root()->appendChild(b);
    a->addListener(b);
    b->addListener(a);
    // Each hears of the other's change and sets its own value again.
    a->onRelation = [&](int32_t code, iFeature*, int32_t) {
        if (code == kRelationValueChanged) {
            a->value()->assignLong(1);
        }
    };
    b->onRelation = [&](int32_t code, iFeature*, int32_t) {
        if (code == kRelationValueChanged) {
            b->value()->assignLong(2);
        }
    };
    // Each value change makes the other listener reassign its own value. The first assign still
    // answers 0, and fewer than 100 notices in total show that the feedback is cut.
    EXPECT_EQ(a->value()->assignLong(5), 0);
    EXPECT_LT(a->heard.size() + b->heard.size(), 100u);
    a->onRelation = nullptr;
    b->onRelation = nullptr;
    a->release();
    b->release();
}

TEST_F(FeatureModel, ListenersAreToldThroughACopyOfTheList) {
    Feature* source = add(root(), u"Source", kTavLong);
    Ref<ListeningFeature> first = Ref<ListeningFeature>::adopt(new ListeningFeature(u"First"));
    Ref<ListeningFeature> second = Ref<ListeningFeature>::adopt(new ListeningFeature(u"Second"));
    Ref<ListeningFeature> late = Ref<ListeningFeature>::adopt(new ListeningFeature(u"Late"));
    source->addListener(first.get());
    source->addListener(second.get());
    // The first listener removes the second and adds another while it is being told.
    first->onRelation = [&](int32_t code, iFeature*, int32_t) {
        if (code == kRelationValueChanged) {
            source->removeListener(second.get());
            source->addListener(late.get());
        }
    };
    // Second's removal takes effect within the same round, so it hears nothing, while the listener
    // added during the round is told only from the next change.
    source->value()->assignLong(1);
    EXPECT_EQ(first->count(kRelationValueChanged), 1u);
    EXPECT_EQ(second->count(kRelationValueChanged), 0u);
    EXPECT_EQ(late->count(kRelationValueChanged), 0u);
    first->onRelation = nullptr;
    source->value()->assignLong(2);
    EXPECT_EQ(late->count(kRelationValueChanged), 1u);
    source->removeListener(first.get());
    source->removeListener(late.get());
}

TEST_F(FeatureModel, FeatureValueAsksItsOwnerToAccept) {
    Ref<ListeningFeature> target = Ref<ListeningFeature>::adopt(new ListeningFeature(u"T"));
    Feature* holder = add(root(), u"Holder", kTavFeature);
    // acceptsFeature answers 0 for the target and parse answers 1 for an unknown name. Assigning a
    // feature registers holder as its listener, and assigning null removes that registration.
    EXPECT_EQ(holder->value()->acceptsFeature(target.get()), 0);
    EXPECT_EQ(holder->value()->parse(u"Missing"), 1);
    EXPECT_EQ(holder->value()->assignFeature(target.get()), 0);
    EXPECT_EQ(target->listenerCount(), 1u);
    EXPECT_EQ(holder->value()->assignFeature(nullptr), 0);
    EXPECT_EQ(target->listenerCount(), 0u);
}

TEST_F(FeatureModel, LongListenerChainsAreCutBeforeTheStackRunsOut) {
    std::vector<ListeningFeature*> chain;
    // Each of the 20000 features listens to the one before it; the root holds them after the local
    // reference is released.
    for (int i = 0; i < 20000; ++i) {
        chain.push_back(new ListeningFeature(u"L"));
        root()->appendChild(chain.back());
        chain.back()->release();
        if (i > 0) {
            chain[i - 1]->addListener(chain[i]);
        }
    }
    chain.front()->relation(kRelationChildChanged, root(), -1);
    // The 50th feature hears the change but the last does not, so the relay stops part way down
    // the chain.
    EXPECT_GE(chain[50]->count(kRelationChildChanged), 1u);
    EXPECT_EQ(chain.back()->count(kRelationChildChanged), 0u);
}

TEST_F(FeatureModel, DestroyedListenerLeavesNoRegistration) {
    Feature* source = add(root(), u"Source", kTavLong);
    ListeningFeature* gone = new ListeningFeature(u"Gone");
    source->addListener(gone);
    // The same listener registered twice leaves no registration once it is destroyed, and the
    // later assign tells no one.
    source->addListener(gone);
    gone->release();
    EXPECT_EQ(source->listenerCount(), 0u);
    EXPECT_EQ(source->value()->assignLong(3), 0);
}

TEST_F(FeatureModel, ReleaseTellsListenersAndDropsFeatureValues) {
    Feature* target = add(root(), u"Target");
    Feature* holder = add(root(), u"Holder", kTavFeature);
    Feature* list = add(root(), u"List", kTavFeatureArray);
    ASSERT_EQ(holder->value()->assignFeature(target), 0);
    ASSERT_EQ(list->valueArray()->parse(u"\\Target"), 0);
    EXPECT_EQ(target->listenerCount(), 2u);
    // Index 0 is Target, and removing it clears holder's value.
    root()->removeChildAt(0);
    EXPECT_FALSE(holder->valueRefersTo(target));
    iFeature* out = nullptr;
    // An unset value with no hid answers 1 because there is no host to ask.
    EXPECT_EQ(holder->value()->asFeature(&out), 1); // unset again, and no host answers
    uint32_t count = 0;
    EXPECT_EQ(list->valueArray()->elementCount(&count), 1);
}

TEST_F(FeatureModel, QueryChildrenAsksTheHostOnceEvenWithoutHostId) {
    Feature* trays = add(root(), u"Trays");
    trays->setQueryChildren(true);
    // The id -1 matches Trays, which has no hid.
    m_host.setChildren(-1, {{u"Tray1", kTavPlain, kTavLong, 30}, {u"Tray2", kTavPlain, kTavLong, 31}});
    // The host fills in through the feature's own iterator: that walk must not ask again.
    EXPECT_EQ(walk(trays), (std::vector<std::u16string>{u"Tray1", u"Tray2"}));
    EXPECT_EQ(walk(trays), (std::vector<std::u16string>{u"Tray1", u"Tray2"}));
    size_t asked = 0;
    for (const auto& r : m_host.requests()) {
        asked += r.operation == kTavFillChildren ? 1 : 0;
    }
    // Two walks produce exactly one fill request, and the children keep the hids the host gave
    // them.
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(trays->find(u"Tray2")->hid(), 31);
}

TEST_F(FeatureModel, HostRequestsCarryTheHostId) {
    Feature* copies = add(root(), u"Copies", kTavLong);
    // Without a host id the host is not asked.
    int32_t out = 0;
    // With no hid the read answers 1 and makes no request.
    EXPECT_EQ(copies->value()->asLong(&out), 1);
    EXPECT_TRUE(m_host.requests().empty());

    copies->setHid(12);
    m_host.setFeatureText(12, u"5");
    // With hid 12 the read becomes a GiveValue request carrying the id and the host's context
    // word, and it answers the host's "5".
    EXPECT_EQ(copies->value()->asLong(&out), 0);
    EXPECT_EQ(out, 5);
    ASSERT_EQ(m_host.requests().size(), 1u);
    EXPECT_EQ(m_host.requests()[0].id, 12);
    EXPECT_EQ(m_host.requests()[0].operation, kTavGiveValue);
    EXPECT_EQ(m_host.requests()[0].contextWord, &m_host);

    // A set with host-apply hands the value over at once.
    copies->value()->setHostApply(true);
    EXPECT_EQ(copies->value()->assignLong(7), 0);
    EXPECT_EQ(m_host.featureText(12), u"7");

    // Refresh asks again for a value that is set.
    m_host.setFeatureText(12, u"9");
    // Refresh from the root makes the set value ask again, picking up the host's new "9".
    root()->relation(kRelationRefresh, root(), -1);
    EXPECT_EQ(textOf(copies), u"9");
}

TEST_F(FeatureModel, OptionListFindsItsDefaultOptionInsideOptions) {
    Feature* paper = add(root(), u"Paper", kTavFeature, u"Letter", kTavOptionList);
    paper->setHid(13);
    Feature* options = add(paper, u"Options");
    Feature* a4 = add(options, u"A4");
    Feature* letter = add(options, u"Letter");
    // Prepare turns the list's text "Letter" into the Letter option under Options; find reaches
    // options through the list itself.
    root()->relation(kRelationPrepare, root(), -1);
    iFeature* chosen = nullptr;
    ASSERT_EQ(paper->value()->asFeature(&chosen), 0);
    EXPECT_EQ(chosen, letter);
    EXPECT_EQ(paper->find(u"A4"), a4);

    // Releasing the chosen option leaves the list unset; the next read asks the host.
    options->removeChildAt(1);
    m_host.setFeatureText(13, u"A4");
    m_host.clearRequests();
    ASSERT_EQ(paper->value()->asFeature(&chosen), 0);
    EXPECT_EQ(chosen, a4);
    ASSERT_EQ(m_host.requests().size(), 1u);
    EXPECT_EQ(m_host.requests()[0].id, 13);
}

TEST_F(FeatureModel, OptionValueHoldsItsOption) {
    Feature* owner = add(root(), u"Owner", kTavOption);
    Feature* options = add(owner, u"Options");
    add(options, u"One");
    Feature* two = add(options, u"Two");
    Feature* stranger = add(root(), u"Stranger");
    // parse answers 1 for an unknown option and 0 for "Two". A feature outside Options is refused
    // with 1.
    EXPECT_EQ(owner->value()->parse(u"Missing"), 1);
    EXPECT_EQ(owner->value()->parse(u"Two"), 0);
    EXPECT_EQ(owner->value()->assignFeature(stranger), 1);
    // Two is removed from Options, yet the value still answers it.
    options->removeChildAt(1);
    // The option value's own reference keeps the option alive.
    iFeature* chosen = nullptr;
    ASSERT_EQ(owner->value()->asFeature(&chosen), 0);
    EXPECT_EQ(chosen, two);
    EXPECT_EQ(std::u16string(chosen->name()), u"Two");
}

TEST_F(FeatureModel, SearchesCompareTypedValues) {
    Feature* media = add(root(), u"Media");
    Feature* plain = add(media, u"Plain", kTavLong, u"1");
    Feature* photo = add(media, u"Photo", kTavLong, u"2");
    add(plain, u"Id", kTavString, u"P");
    add(photo, u"Id", kTavString, u"F");
    TypedValue two{};
    two.type = kTavLong;
    two.payload.l = 2;
    // findByValue looks among Media's children for the one whose value equals 2; a null path
    // searches the feature's own children.
    EXPECT_EQ(root()->findByValue(u"Media", &two), photo);
    EXPECT_EQ(media->findByValue(nullptr, &two), photo);
    TypedValue f{};
    f.type = kTavString;
    f.payload.text = u"F";
    // findByGrandchild picks Media's child whose Id child equals "F", and answers null when no
    // child has the named grandchild.
    EXPECT_EQ(root()->findByGrandchild(u"Media", u"Id", &f), photo);
    EXPECT_EQ(root()->findByGrandchild(u"Media", u"Other", &f), nullptr);
    EXPECT_EQ(root()->findByValue(u"Nowhere", &two), nullptr);

    TypedValue out{};
    EXPECT_TRUE(root()->childTyped(u"Media\\Photo", &out));
    EXPECT_EQ(out.payload.l, 2);
    EXPECT_TRUE(root()->setChildTyped(u"Media\\Plain", &two));
    EXPECT_EQ(textOf(plain), u"2");
    // A long set into the text feature Id is refused.
    EXPECT_FALSE(root()->setChildTyped(u"Media\\Plain\\Id", &two));
}

TEST_F(FeatureModel, CopyIsDeepAndIndependent) {
    Feature* paper = add(root(), u"Paper", kTavFeature, u"A4", kTavOptionList);
    paper->setHid(13);
    Feature* options = add(paper, u"Options");
    add(options, u"A4");
    add(options, u"Letter");
    add(paper, u"Size", kTavLong, u"210");
    Ref<Feature> copy = Ref<Feature>::adopt(Feature::fromInterface(paper->copy()));
    ASSERT_NE(copy.get(), nullptr);
    // The copy keeps the hid and the class and names the original's parent without being in its
    // list. It holds copies of both children.
    EXPECT_EQ(copy->hid(), 13);
    EXPECT_EQ(copy->rawParent(), root());
    EXPECT_EQ(dynamic_cast<OptListFeature*>(copy.get()) != nullptr, true);
    EXPECT_EQ(walk(copy.get()), (std::vector<std::u16string>{u"Options", u"Size"}));
    // The copy's selection is its own option.
    iFeature* chosen = nullptr;
    ASSERT_EQ(copy->value()->asFeature(&chosen), 0);
    // The copied selection points at the copy's own A4, and a change under the copy leaves the
    // original's Size at 210.
    EXPECT_EQ(chosen, copy->find(u"Options\\A4"));
    EXPECT_NE(chosen, paper->find(u"Options\\A4"));
    copy->find(u"Size")->value()->assignLong(297);
    EXPECT_EQ(textOf(paper->find(u"Size")), u"210");
}

TEST_F(FeatureModel, MakeFeatureChoosesTheClass) {
    struct Case {
        int32_t kind;
        int32_t valueType;
        int32_t reportedKind;
        int32_t valueCode;
    };
    // Each row is the requested kind and value type, followed by the kind and value type the made
    // feature reports. For example, an option list asked for a long value reports Plain with a
    // feature value, and a procedure gets a short value.
    const Case cases[] = {{kTavPlain, kTavLong, kTavPlain, kTavLong},
                          {kTavDevice, kTavNone, kTavPlain, kTavNone},
                          {kTavOptionList, kTavLong, kTavPlain, kTavFeature},
                          {kTavProcedure, kTavNone, kTavPlain, kTavShort},
                          {kTavPropertyReference, kTavNone, kTavPropertyReference, kTavNone},
                          {kTavFeatureReference, kTavString, kTavPlain, kTavString}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        iFeature* f = m_context->createProperty(u"N", c.kind, c.valueType);
        EXPECT_EQ(f->kind(), c.reportedKind);
        EXPECT_EQ(f->value()->type(), c.valueCode);
        // release answering 0 shows the feature ended with this reference.
        EXPECT_EQ(f->release(), 0);
    }
}

TEST_F(FeatureModel, InstallableOptionsAreNumberedBySlot) {
    Ref<Feature> list = Ref<Feature>::adopt(new InstOptListFeature(u"Installable"));
    root()->appendChild(list.get());
    std::vector<Feature*> indexes;
    // The slots select Tray, NotInstalled and Tray, and Prepare gives their Tray options indexes
    // 1, 2 and 2: the second slot takes the next number although empty, and the third repeats 2
    // because the empty slot before it adds nothing.
    for (const char16_t* selection : {u"Tray", u"NotInstalled", u"Tray"}) {
        Feature* slot = add(list.get(), u"Slot", kTavFeature, selection, kTavOptionList);
        Feature* options = add(slot, u"Options");
        add(options, u"NotInstalled");
        Feature* tray = add(options, u"Tray");
        indexes.push_back(add(tray, u"optionIndex", kTavLong, u"0"));
    }
    root()->relation(kRelationPrepare, root(), -1);
    EXPECT_EQ(textOf(indexes[0]), u"1");
    EXPECT_EQ(textOf(indexes[1]), u"2");
    EXPECT_EQ(textOf(indexes[2]), u"2");
}

} // namespace

namespace {

// A list long enough to be looked up by an index of names, with names that repeat: a look-up always
// finds the first present child of the name, whatever changes the list went through.
TEST_F(FeatureModel, ChildLookUpFindsTheFirstOfTheNameAcrossListChanges) {
    Feature* list = add(root(), u"List");
    std::vector<Feature*> made;
    for (int i = 0; i < 20; ++i) {
        // Names cycle n0 to n6 with value i, so n3 holds 3, 10 and 17, and n6 holds 6 and 13.
        made.push_back(add(list, (u"n" + tvp::toU16(i % 7)).c_str(), kTavLong, tvp::toU16(i).c_str()));
    }
    Ref<Feature> front = make(u"n3", kTavPlain, kTavLong, u"100");
    // held keeps the n3 holding 3 alive after the step that removes it.
    Ref<Feature> held(made[3]);
    struct Step {
        const char* what;
        std::function<void()> change;
        const char16_t* path;
        const char16_t* expected; // the found child's value, or null for none
    };
    // Each step applies its change and then checks which value the look-up finds: after 3 is
    // removed, n3 finds 10; the front n3 gives 100; renaming it away falls back to 10.
    const Step steps[] = {
        {"first of repeated names", [] {}, u"n3", u"3"},
        {"name only once", [] {}, u"n6", u"6"},
        {"absent name", [] {}, u"n9", nullptr},
        {"first one removed", [&] { ASSERT_TRUE(list->removeChildAt(3)); }, u"n3", u"10"},
        {"same name inserted in front", [&] { ASSERT_TRUE(list->insertChildAt(0, front.get())); }, u"n3",
         u"100"},
        {"renamed away", [&] { front->setName(u"other"); }, u"n3", u"10"},
        {"renamed in", [&] { made[19]->setName(u"n9"); }, u"n9", u"19"},
        {"renamed feature under its new name", [] {}, u"other", u"100"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        iFeature* found = list->find(step.path);
        if (!step.expected) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(textOf(found), step.expected);
    }

    // A child deleted at an open level stays in the list until the level closes; look-ups pass over it
    // to the next present child of the name.
    m_context->openTransaction();
    ASSERT_TRUE(list->removeChildAt(0)); // "other"
    Feature* firstN3 = list->ownChild(u"n3");
    ASSERT_NE(firstN3, nullptr);
    // With the deleted "other" still first in the raw list, one less than indexInParent addresses
    // the n3 holding 10, so the look-up moves on to 17.
    ASSERT_TRUE(list->removeChildAt(int32_t(firstN3->indexInParent()) - 1));
    EXPECT_EQ(textOf(list->find(u"n3")), u"17");
    EXPECT_EQ(list->find(u"other"), nullptr);
    m_context->closeTransaction();
    EXPECT_EQ(textOf(list->find(u"n3")), u"17");
    // 20 made, minus the earlier removal, plus the front child, minus the two deleted at the level
    // gives 18 once the level has closed.
    EXPECT_EQ(list->rawChildren().size(), 18u);
}

// A feature that fails when it is copied.
class FailingCopy : public Feature {
public:
    // Its value is a long holding 1; copying it throws until fail is cleared.
    explicit FailingCopy(const char16_t* name) : Feature(name, kTavLong, u"1") {}
    bool fail = true;

protected:
    Feature* makeEmptyCopy() override {
        if (fail) {
            throw std::runtime_error("no copy");
        }
        return Feature::makeEmptyCopy();
    }
};

// A listener or a copy that throws leaves the feature as it was: it tells its listeners again later and
// is not taken for a copy still under way.
TEST_F(FeatureModel, ThrowingListenerOrCopyLeavesNoFlagBehind) {
    Feature* source = add(root(), u"Source", kTavLong, u"0");
    Ref<ListeningFeature> thrower = Ref<ListeningFeature>::adopt(new ListeningFeature(u"Thrower"));
    source->addListener(thrower.get());
    bool throwing = true;
    thrower->onRelation = [&](int32_t code, iFeature*, int32_t) {
        if (code == kRelationValueChanged && throwing) {
            throw std::runtime_error("listener failed");
        }
    };
    // The first assign throws out of the listener. The second assign still notifies, so no flag
    // was left set by the throw.
    EXPECT_THROW(source->value()->assignLong(1), std::runtime_error);
    throwing = false;
    thrower->heard.clear();
    EXPECT_EQ(source->value()->assignLong(2), 0);
    ASSERT_FALSE(thrower->heard.empty());
    EXPECT_EQ(thrower->heard.front().code, kRelationValueChanged);
    thrower->onRelation = nullptr;
    source->removeListener(thrower.get());

    Feature* group = add(root(), u"Group");
    Ref<FailingCopy> failing = Ref<FailingCopy>::adopt(new FailingCopy(u"Failing"));
    ASSERT_TRUE(group->appendChild(failing.get()));
    // Back refers to its own parent Group, so after resolving, copying Back copies Group.
    Feature* back = addRef(group, u"Back", u"..");
    root()->relation(kRelationResolve, root(), -1);
    // The throw comes from copying Failing, and afterwards Group no longer reports that it is
    // copying.
    EXPECT_THROW(group->copy(), std::runtime_error);
    EXPECT_FALSE(group->copying());
    // With the group no longer copying, a reference to it copies its target.
    failing->fail = false;
    Ref<Feature> copy = Ref<Feature>::adopt(Feature::fromInterface(back->copy()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::u16string(copy->name()), u"Group");
    // The copy is Group's, with both children, Failing and Back.
    EXPECT_EQ(walk(copy.get()), (std::vector<std::u16string>{u"Failing", u"Back"}));
}

} // namespace

namespace {

// A copy names the original's parent before it is put anywhere; the parent may end first, and the copy
// then stands alone instead of pointing at a feature that is gone.
TEST_F(FeatureModel, CopyOutlivesTheParentItNames) {
    Feature* group = add(root(), u"Group");
    Feature* size = add(group, u"Size", kTavLong, u"210");
    // The copy names Group as its parent although Group's find still answers the original Size.
    Ref<Feature> copy = Ref<Feature>::adopt(Feature::fromInterface(size->copy()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), group);
    EXPECT_EQ(group->find(u"Size"), size); // a copy is not a child until it is put into a list
    // Group is the root's only child, so removing it ends Group. The copy is left standing alone:
    // no parent, it is its own root, its path is "\\" and its value is kept.
    EXPECT_TRUE(root()->removeChildAt(0)); // the group ends with its last reference
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->root(), copy.get());
    EXPECT_EQ(copy->pathFromRoot(), u"\\");
    EXPECT_EQ(textOf(copy.get()), u"210");

    // Put into a list, a copy is an ordinary child: its new parent's end releases it.
    Ref<Feature> second = Ref<Feature>::adopt(Feature::fromInterface(copy->copy()));
    Feature* holder = add(root(), u"Holder");
    // Appended to Holder, the second copy becomes Holder's ordinary child and is found under its
    // name.
    ASSERT_TRUE(holder->appendChild(second.get()));
    EXPECT_EQ(second->parent(), holder);
    EXPECT_EQ(holder->find(u"Size"), second.get());
}

} // namespace
