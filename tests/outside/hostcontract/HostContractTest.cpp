// A host written against the public contract alone: it gets a context, pushes resolvers, sends sheet
// requests and builds and reads feature trees the way a driver's UI module does.
#include <tavui/host.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the engine through the public header the way a driver's UI module would. Each test gets a
// fresh context from getDevIC in SetUp and expects the reference from SetUp to be the last one
// released in TearDown. Features come from createProperty and are joined into trees through child
// iterators. Host is the context word a test pushes with hostResolver: it names the resolver in a
// shared log and fixes its answer, so the order of the resolver chain and the point where it stops
// can be read back from the log.
struct Host {
    const char* name;
    int32_t answer;
    std::vector<std::string>* log;
};

int32_t hostResolver(void* contextWord, PropertyRequest* request) {
    // The engine gives back the word that was pushed with this resolver, so it is cast back to
    // that Host.
    auto* host = static_cast<Host*>(contextWord);
    // Logs "+" when the request already carries this resolver's own word, which shows the engine
    // wrote the word into the request before calling.
    host->log->push_back(std::string(host->name) + (request->contextWord == contextWord ? "+" : "-"));
    // As ResolverStack shows, 0 ends the chain, and any other answer lets the next resolver down
    // the stack be asked.
    return host->answer;
}

class HostContract : public ::testing::Test {
protected:
    void SetUp() override {
        m_context = getDevIC();
        ASSERT_NE(m_context, nullptr);
    }
    // release answers the remaining count, and 0 means the reference taken in SetUp was the only
    // one left.
    void TearDown() override { EXPECT_EQ(m_context->release(), 0); }

    // A new feature owned by the test (released in TearDown order by the caller's tree).
    iFeature* create(const char16_t* name, int32_t valueType = kTavNone, int32_t kind = kTavPlain) {
        // The engine takes kind before valueType, the reverse order of this helper's parameters.
        return m_context->createProperty(name, kind, valueType);
    }
    iFeature* append(iFeature* parent, const char16_t* name, int32_t valueType = kTavNone) {
        iFeature* child = create(name, valueType);
        iPropertyIterator* it = parent->children();
        it->append(child);
        // The iterator from children is counted, so it is released once the child is in.
        it->release();
        // The parent's list keeps its own reference, so the creation reference is dropped. The
        // returned pointer stays valid only while the parent holds the child.
        child->release();
        return child;
    }

    iContext* m_context = nullptr;
};

std::u16string text(iValue* value) {
    const char16_t* t = nullptr;
    return value->asText(&t) == 0 && t ? std::u16string(t) : std::u16string(u"<none>");
}

TEST_F(HostContract, ResolverStack) {
    std::vector<std::string> log;
    Host a{"A", 7, &log};
    Host b{"B", 5, &log};
    PropertyRequest request{0, kTavGiveValue, nullptr, nullptr};
    // With no resolver pushed, resolve answers 1, and popping the empty stack answers nullptr.
    EXPECT_EQ(m_context->resolve(&request), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(m_context->popResolver(), nullptr);

    m_context->pushResolver(&hostResolver, &a);
    m_context->pushResolver(&hostResolver, &b);
    // Resolvers run from the last one pushed. B answers 5, which passes the request on, then A
    // answers 7, and that last answer is what resolve returns.
    EXPECT_EQ(m_context->resolve(&request), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"B+", "A+"}));
    log.clear();
    b.answer = 0;
    // Once B answers 0, A is never asked.
    EXPECT_EQ(m_context->resolve(&request), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"B+"}));
    // The request keeps the word of the resolver that answered.
    EXPECT_EQ(request.contextWord, &b);
    // Pops return the words in reverse push order and then nullptr.
    EXPECT_EQ(m_context->popResolver(), &b);
    EXPECT_EQ(m_context->popResolver(), &a);
    EXPECT_EQ(m_context->popResolver(), nullptr);
}

TEST_F(HostContract, SheetReasons) {
    PROPSHEETUI_INFO info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    // The informational reasons answer 0 on either sheet, while GET_ICON answers 1.
    EXPECT_EQ(m_context->documentSheet(&info, 0), 0);
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    EXPECT_EQ(m_context->deviceSheet(&info, 0), 0);
    info.Reason = PROPSHEETUI_REASON_GET_ICON;
    EXPECT_EQ(m_context->documentSheet(&info, 0), 1);
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(m_context->deviceSheet(&info, 0), 0);
    // Without a host that answers the configuration, no engine starts.
    info.Reason = PROPSHEETUI_REASON_INIT;
    DOCUMENTPROPERTYHEADER header;
    std::memset(&header, 0, sizeof header);
    // INIT with a zeroed header answers 1 and leaves featureRoot null.
    EXPECT_EQ(m_context->documentSheet(&info, reinterpret_cast<LPARAM>(&header)), 1);
    EXPECT_EQ(m_context->featureRoot(), nullptr);
}

TEST_F(HostContract, TransactionLevels) {
    // Open answers the new zero-based depth and close answers the depth that remains. Sequence:
    // open gives 0, open gives 1, close gives 0, close gives -1, and every extra close keeps
    // answering -1.
    EXPECT_EQ(m_context->closeTransaction(), -1);
    EXPECT_EQ(m_context->openTransaction(), 0);
    EXPECT_EQ(m_context->openTransaction(), 1);
    EXPECT_EQ(m_context->closeTransaction(), 0);
    EXPECT_EQ(m_context->closeTransaction(), -1);
    EXPECT_EQ(m_context->closeTransaction(), -1);
}

TEST_F(HostContract, CreatePropertyWithEachValueType) {
    struct Case {
        int32_t valueType;
        const char16_t* text;
        int32_t reported;
    };
    // The 64-bit types report kTavULong, so each case records the reported type apart from the
    // type that was asked for.
    const Case cases[] = {{kTavLong, u"-70000", kTavLong},        {kTavULong, u"70000", kTavULong},
                          {kTavShort, u"-5", kTavShort},          {kTavUShort, u"65535", kTavUShort},
                          {kTavBool, u"TRUE", kTavBool},          {kTavString, u"Letter", kTavString},
                          {kTavBinary, u"AB", kTavBinary},        {kTavLong64, u"-5000000000", kTavULong},
                          {kTavULong64, u"5000000000", kTavULong}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valueType);
        iFeature* f = create(u"F", c.valueType);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::u16string(f->name()), u"F");
        // A new feature has hid -1 and stays unset until parse succeeds.
        EXPECT_EQ(f->hid(), -1);
        EXPECT_EQ(f->kind(), kTavPlain);
        iValue* v = f->value();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(f->valueArray(), nullptr);
        EXPECT_EQ(v->type(), c.reported);
        EXPECT_FALSE(v->isSet());
        EXPECT_EQ(v->parse(c.text), 0);
        EXPECT_TRUE(v->isSet());
        TypedValue t;
        EXPECT_TRUE(f->typed(&t));
        EXPECT_EQ(t.type, c.reported);
        // A lone feature holds only its creation reference, so release answers 0.
        EXPECT_EQ(f->release(), 0);
    }
    iFeature* l = create(u"L", kTavLong);
    int32_t n = 0;
    EXPECT_EQ(l->value()->asLong(&n), 1); // no host to ask
    EXPECT_EQ(l->value()->assignLong(42), 0);
    EXPECT_EQ(l->value()->asLong(&n), 0);
    EXPECT_EQ(n, 42);
    TypedValue::Payload p;
    std::memset(&p, 0, sizeof p);
    // Assigning a payload marked kTavULong to this kTavLong value throws TavTextException instead
    // of returning a status.
    EXPECT_THROW(l->value()->assignTyped(&p, kTavULong), TavTextException);
    l->release();
}

TEST_F(HostContract, ValueTexts) {
    iFeature* s = create(u"S", kTavShort);
    // 70000 is out of range for a short, so parse answers 1 and leaves the value unset. The same
    // text fits a long.
    EXPECT_EQ(s->value()->parse(u"70000"), 1);
    EXPECT_FALSE(s->value()->isSet());
    iFeature* l = create(u"L", kTavLong);
    EXPECT_EQ(l->value()->parse(u"70000"), 0);
    int32_t n = 0;
    l->value()->asLong(&n);
    EXPECT_EQ(n, 70000);
    iFeature* b = create(u"B", kTavBool);
    bool flag = false;
    // Both TRUE and True read back as true. Any other word, such as "yes", still parses with 0 but
    // reads back as false.
    for (const char16_t* t : {u"TRUE", u"True"}) {
        EXPECT_EQ(b->value()->parse(t), 0);
        b->value()->asBool(&flag);
        EXPECT_TRUE(flag);
    }
    EXPECT_EQ(b->value()->parse(u"yes"), 0);
    b->value()->asBool(&flag);
    EXPECT_FALSE(flag);
    iFeature* t = create(u"T", kTavString);
    t->value()->parse(u"Legal");
    EXPECT_EQ(text(t->value()), u"Legal");
    const char* narrow = nullptr;
    // asNarrowText gives the same text as 8-bit characters.
    EXPECT_EQ(t->value()->asNarrowText(&narrow), 0);
    EXPECT_STREQ(narrow, "Legal");
    for (iFeature* f : {s, l, b, t}) {
        f->release();
    }
}

TEST_F(HostContract, ValueArrays) {
    iFeature* f = create(u"A", kTavLongArray);
    // An array type has no single value. Its elements come through valueArray, and type reports
    // the element type.
    EXPECT_EQ(f->value(), nullptr);
    iValueArray* a = f->valueArray();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->type(), kTavLong);
    // A text that does not parse still becomes an element with value 0: "1,2,x,4" gives four
    // elements, 1, 2, 0 and 4.
    EXPECT_EQ(a->parse(u"1,2,x,4"), 0);
    uint32_t count = 0;
    ASSERT_EQ(a->elementCount(&count), 0);
    ASSERT_EQ(count, 4u);
    int32_t expected[] = {1, 2, 0, 4};
    for (uint32_t i = 0; i < count; ++i) {
        iValue* e = nullptr;
        ASSERT_EQ(a->elementAt(&e, i), 0);
        int32_t n = -1;
        e->asLong(&n);
        EXPECT_EQ(n, expected[i]);
    }
    iValue* e = nullptr;
    // Index 4 is past the end of four elements: elementAt throws, while removeElement answers 1.
    EXPECT_THROW(a->elementAt(&e, 4), TavTextException);
    EXPECT_EQ(a->removeElement(4), 1);
    ASSERT_EQ(a->newElement(&e), 0);
    e->assignLong(9);
    // Inserting at index 4 fails with 1, but appendElement adds at the end, giving 5 elements.
    // Removing index 0 then brings the count back to 4.
    EXPECT_EQ(a->insertElement(e, 4), 1);
    EXPECT_EQ(a->appendElement(e), 0);
    a->elementCount(&count);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(a->removeElement(0), 0);
    a->elementCount(&count);
    EXPECT_EQ(count, 4u);

    iFeature* shorts = create(u"S", kTavShortArray);
    // For shorts, the out-of-range 99999 is dropped rather than zeroed, so three texts give two
    // elements.
    shorts->valueArray()->parse(u"1,99999,3");
    shorts->valueArray()->elementCount(&count);
    EXPECT_EQ(count, 2u);
    f->release();
    shorts->release();
}

TEST_F(HostContract, PathsOverATreeBuiltWithIterators) {
    iFeature* root = create(u"Root");
    iFeature* a = append(root, u"A");
    iFeature* b = append(a, u"B");
    iFeature* c = append(b, u"C");
    iFeature* collate = append(root, u"Collate", kTavBool);
    // Paths use backslashes. Each ".." climbs one level, so from C two climbs reach A. A leading
    // backslash starts from the root. A path that climbs above the root, or an empty path, finds
    // nothing.
    EXPECT_EQ(c->find(u"..\\.."), a);
    EXPECT_EQ(c->find(u"..\\..\\.."), root);
    EXPECT_EQ(collate->find(u"\\A\\B"), b);
    EXPECT_EQ(root->find(u"A\\B\\C"), c);
    EXPECT_EQ(root->find(u"..\\A"), nullptr);
    EXPECT_EQ(root->find(u""), nullptr);
    EXPECT_EQ(c->root(), root);
    EXPECT_EQ(c->parent(), b);

    // Asking the bool feature for "nameId" gives a child that holds the feature's name. A second
    // lookup returns the same child, and the count of 1 shows only one child was made.
    iFeature* id = collate->find(u"nameId");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(text(id->value()), u"Collate");
    EXPECT_EQ(collate->find(u"nameId"), id);
    iPropertyIterator* it = collate->children();
    EXPECT_EQ(it->count(), 1);
    it->release();
    // Releasing the root is the only release the tree needs, because append already dropped each
    // child's creation reference.
    root->release();
}

TEST_F(HostContract, ChildIteratorWalks) {
    iFeature* root = create(u"Root");
    for (const char16_t* name : {u"One", u"Two", u"Four"}) {
        append(root, name);
    }
    iPropertyIterator* it = root->children();
    EXPECT_EQ(it->count(), 3);
    std::u16string seen;
    // first and last set the position, and valid stays true until the walk runs off either end.
    for (it->first(); it->valid(); it->next()) {
        seen += it->current()->name();
        seen += u' ';
    }
    EXPECT_EQ(seen, u"One Two Four ");
    seen.clear();
    for (it->last(); it->valid(); it->previous()) {
        seen += it->current()->name();
        seen += u' ';
    }
    EXPECT_EQ(seen, u"Four Two One ");
    it->last();
    iFeature* three = create(u"Three");
    // With the position on Four, insert places Three before it and answers the new count, 4.
    // remove at first drops One and answers 3.
    EXPECT_EQ(it->insert(three), 4);
    three->release();
    it->first();
    EXPECT_EQ(it->remove(), 3);
    seen.clear();
    for (it->first(); it->valid(); it->next()) {
        seen += it->current()->name();
        seen += u' ';
    }
    EXPECT_EQ(seen, u"Two Three Four ");
    // The iterator holds one reference from children, so retain answers 2 and two releases bring
    // it to 0.
    EXPECT_EQ(it->retain(), 2);
    EXPECT_EQ(it->release(), 1);
    EXPECT_EQ(it->release(), 0);

    // copy duplicates the children as well, so the copy has its own three.
    iFeature* copy = root->copy();
    iPropertyIterator* copied = copy->children();
    EXPECT_EQ(copied->count(), 3);
    copied->release();
    copy->release();
    root->release();
}

} // namespace
