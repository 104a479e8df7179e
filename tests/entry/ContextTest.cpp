// The engine context: resolver stack, sheet requests, configuration requests, feature creation and
// transaction levels.
#include <gtest/gtest.h>

#include <objbase.h>
#include <winddiui.h>

#include <string>
#include <vector>

#include "entry/uiContext.h"
#include "features/Feature.h"
#include "features/Ref.h"
#include "harness/TestHost.h"

using namespace tavui;

namespace {

// One resolver call: which probe ran, the context word it was given, and the request's contextWord
// at that moment.
struct Call {
    std::string who;
    void* contextWord;
    void* recordWord;
};

// Handed to pushResolver as the context word; answer is what the resolver returns.
struct Probe {
    std::string name;
    int32_t answer;
    std::vector<Call>* calls;
};

int32_t probeResolver(void* contextWord, PropertyRequest* request) {
    auto* probe = static_cast<Probe*>(contextWord);
    probe->calls->push_back({probe->name, contextWord, request->contextWord});
    return probe->answer;
}

class Context : public ::testing::Test {
protected:
    // getDevIC hands out a context holding one reference; TearDown's release must bring it to 0,
    // so each test leaves its count balanced.
    void SetUp() override { m_context = static_cast<uiContext*>(getDevIC()); }
    void TearDown() override { EXPECT_EQ(m_context->release(), 0); }
    uiContext* m_context = nullptr;
};

TEST_F(Context, ResolversAreAskedFromTheTopDown) {
    std::vector<Call> calls;
    Probe a{"A", 7, &calls};
    Probe b{"B", 5, &calls};
    m_context->pushResolver(&probeResolver, &a);
    m_context->pushResolver(&probeResolver, &b);
    PropertyRequest request{3, 0, nullptr, nullptr};
    // B, pushed last, is asked first; a non-zero answer (B's 5) passes the request down to A,
    // whose 7 is the result. Before each call, request->contextWord is set to that resolver's own
    // word.
    EXPECT_EQ(m_context->resolve(&request), 7);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].who, "B");
    EXPECT_EQ(calls[0].recordWord, &b);
    EXPECT_EQ(calls[1].who, "A");
    EXPECT_EQ(calls[1].recordWord, &a);

    calls.clear();
    b.answer = 0;
    // A zero answer stops the walk at B and is returned; contextWord stays at B's word.
    EXPECT_EQ(m_context->resolve(&request), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(request.contextWord, &b);

    EXPECT_EQ(m_context->popResolver(), &b);
    EXPECT_EQ(m_context->popResolver(), &a);
    EXPECT_EQ(m_context->popResolver(), nullptr);
    EXPECT_EQ(m_context->resolverCount(), 0u);
    calls.clear();
    // An empty stack answers 1 without calling anything, also for a null request.
    EXPECT_EQ(m_context->resolve(&request), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m_context->resolve(nullptr), 1);
}

struct Popper {
    iContext* context;
    int calls = 0;
};

// Empties the whole stack, itself included, during its own call.
int32_t popEverything(void* contextWord, PropertyRequest*) {
    auto* p = static_cast<Popper*>(contextWord);
    ++p->calls;
    while (p->context->popResolver()) {
    }
    return 1;
}

TEST_F(Context, ResolverThatEmptiesTheStackEndsTheWalk) {
    std::vector<Call> calls;
    Probe below{"below", 0, &calls};
    Popper popper{m_context};
    m_context->pushResolver(&probeResolver, &below);
    m_context->pushResolver(&popEverything, &popper);
    PropertyRequest request{0, 0, nullptr, nullptr};
    // The walk ends when the stack runs empty mid-walk, so "below" is never called.
    EXPECT_EQ(m_context->resolve(&request), 1);
    EXPECT_EQ(popper.calls, 1);
    EXPECT_TRUE(calls.empty());
    // Pushing a null resolver function still leaves resolve answering 1.
    m_context->pushResolver(nullptr, &below);
    EXPECT_EQ(m_context->resolve(&request), 1);
}

TEST_F(Context, SheetReasons) {
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    // The COM initialization depth is taken before the sheet calls so a failed start can be shown
    // to leave it unchanged.
    int depth = tvp::comInitDepth();
    struct Case {
        WORD reason;
        int32_t answer;
    };
    // Header and set-result answer 0; icon, unknown reason 77 and INIT answer 1 (no engine starts
    // here); DESTROY answers 0 and a later INIT fails again. Document and device sheets answer
    // alike.
    const Case cases[] = {{PROPSHEETUI_REASON_GET_INFO_HEADER, 0},
                          {PROPSHEETUI_REASON_SET_RESULT, 0},
                          {PROPSHEETUI_REASON_GET_ICON, 1},
                          {77, 1},
                          {PROPSHEETUI_REASON_INIT, 1},
                          {PROPSHEETUI_REASON_DESTROY, 0},
                          {PROPSHEETUI_REASON_INIT, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        info.Reason = c.reason;
        EXPECT_EQ(m_context->documentSheet(&info, 0), c.answer);
        EXPECT_EQ(m_context->deviceSheet(&info, 0), c.answer);
    }
    // A failed start leaves the thread's COM state as it was.
    EXPECT_EQ(tvp::comInitDepth(), depth);
    EXPECT_EQ(m_context->documentSheet(nullptr, 0), 1);
    EXPECT_EQ(m_context->deviceSheet(nullptr, 0), 1);
    // Null info answers 1; the reserved entries answer 0.
    EXPECT_EQ(m_context->reserved2(1, 2), 0);
    EXPECT_EQ(m_context->reserved3(1, 2, 3), 0);
}

TEST_F(Context, InitAsksNothingWhileNoEngineCanStart) {
    harness::TestHost host;
    // A document path is configured but no engine can start, so INIT fails and no root is loaded.
    host.setConfigText(kTavConfigDocumentPath, u"/tmp/ui.xml");
    host.attach(m_context);
    PROPSHEETUI_INFO info{};
    info.Reason = PROPSHEETUI_REASON_INIT;
    EXPECT_EQ(m_context->documentSheet(&info, 0), 1);
    EXPECT_EQ(m_context->loadedRoot(), nullptr);
    host.detach();
}

TEST(ContextPermission, FlagFollowsTheRequestHeaders) {
    DOCUMENTPROPERTYHEADER document{};
    DEVICEPROPERTYHEADER device{};
    // The bool picks the header type: document headers are read through fMode, device headers
    // through Flags. Only the no-permission bit clears the flag, and an lParam of 0 leaves it
    // true.
    EXPECT_TRUE(uiContext::permissionFlag(true, reinterpret_cast<LPARAM>(&document)));
    document.fMode = DM_NOPERMISSION | DM_COPY;
    EXPECT_FALSE(uiContext::permissionFlag(true, reinterpret_cast<LPARAM>(&document)));
    document.fMode = DM_COPY | DM_PROMPT;
    EXPECT_TRUE(uiContext::permissionFlag(true, reinterpret_cast<LPARAM>(&document)));
    EXPECT_TRUE(uiContext::permissionFlag(false, reinterpret_cast<LPARAM>(&device)));
    device.Flags = DPS_NOPERMISSION;
    EXPECT_FALSE(uiContext::permissionFlag(false, reinterpret_cast<LPARAM>(&device)));
    EXPECT_TRUE(uiContext::permissionFlag(true, 0));
    EXPECT_TRUE(uiContext::permissionFlag(false, 0));
}

TEST_F(Context, GetConfigHandsTheHostAConfigFeature) {
    harness::TestHost host;
    host.setConfigText(kTavConfigDeviceId, u"DeviceId");
    host.setConfigNumber(kTavConfigViewMask1, 6);
    host.attach(m_context);
    Ref<Feature> id = Ref<Feature>::adopt(m_context->getConfig(kTavConfigDeviceId, kTavString));
    ASSERT_TRUE(id);
    EXPECT_EQ(std::u16string(id->name()), u"Config");
    EXPECT_EQ(id->kind(), kTavPlain);
    const char16_t* text = nullptr;
    ASSERT_EQ(id->value()->asText(&text), 0);
    EXPECT_EQ(std::u16string(text), u"DeviceId");
    Ref<Feature> mask = Ref<Feature>::adopt(m_context->getConfig(kTavConfigViewMask1, kTavULong));
    uint32_t bits = 0;
    ASSERT_EQ(mask->value()->asULong(&bits), 0);
    EXPECT_EQ(bits, 6u);
    // An unset key yields nullptr; its request is recorded as the third one, unanswered.
    EXPECT_EQ(m_context->getConfig(kTavConfigViewMask2, kTavULong), nullptr);
    ASSERT_EQ(host.requests().size(), 3u);
    EXPECT_EQ(host.requests()[2].id, 30);
    EXPECT_FALSE(host.requests()[2].answered);
    host.detach();
}

TEST_F(Context, PrinterHandleIsAskedOnce) {
    harness::TestHost host;
    host.attach(m_context);
    // A null answer is not kept, so the next call asks again; the second non-null answer is cached
    // and the third call asks nothing, giving two requests in all.
    EXPECT_EQ(m_context->printerHandle(), nullptr);
    host.setConfigNumber(kTavConfigPrinterHandle, 0x1234);
    EXPECT_EQ(m_context->printerHandle(), reinterpret_cast<HANDLE>(0x1234));
    EXPECT_EQ(m_context->printerHandle(), reinterpret_cast<HANDLE>(0x1234));
    EXPECT_EQ(host.requests().size(), 2u);
    host.detach();
}

TEST_F(Context, FeatureRootIsNullWithoutAModel) {
    harness::TestHost host;
    host.attach(m_context);
    // Without a model the host is asked once and answers nothing.
    EXPECT_EQ(m_context->featureRoot(), nullptr);
    ASSERT_EQ(host.requests().size(), 1u);
    EXPECT_EQ(host.requests()[0].id, 1);
    host.detach();
}

TEST_F(Context, TransactionLevels) {
    // Levels start at -1; closing at -1 stays there, and open returns the new level.
    EXPECT_EQ(m_context->closeTransaction(), -1);
    EXPECT_EQ(m_context->transactionLevel(), -1);
    EXPECT_EQ(m_context->openTransaction(), 0);
    EXPECT_EQ(m_context->openTransaction(), 1);
    EXPECT_EQ(m_context->closeTransaction(), 0);
    EXPECT_EQ(m_context->closeTransaction(), -1);
}

TEST_F(Context, RootOutlivingTheContextForgetsIt) {
    iContext* other = getDevIC();
    auto* engine = static_cast<uiContext*>(other);
    Ref<Feature> root =
        Ref<Feature>::adopt(Feature::fromInterface(other->createProperty(u"Dev", kTavDevice, 0)));
    engine->setFeatureRoot(root.get());
    EXPECT_EQ(root->context(), other);
    EXPECT_EQ(other->featureRoot(), root.get());
    // Releasing the context clears the root's pointer back to it; afterwards the root stays
    // usable, but reading its value answers 1.
    EXPECT_EQ(other->release(), 0);
    EXPECT_EQ(root->context(), nullptr);
    root->setHid(3);
    int32_t out = 0;
    EXPECT_EQ(root->value()->asLong(&out), 1);
}

TEST_F(Context, CountingFollowsRetainAndRelease) {
    // From getDevIC's single reference, retain gives 2 and release returns to 1 for TearDown.
    EXPECT_EQ(m_context->retain(), 2);
    EXPECT_EQ(m_context->release(), 1);
}

} // namespace
