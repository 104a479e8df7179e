// Change logs made directly (as the view builder will make them for scripts): participants evaluated
// and checked by mode, commits with and without a parent, rollbacks in reverse, nested logs, and the
// end of a log that retires its proxy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <oleauto.h>

#include "automation/CxsParameters.h"
#include "features/script/CChangeLog.h"

using namespace tavui;

namespace {

// Records every call in a shared journal as "<name>.<operation>".
class Participant final : public IChangeLogParticipant {
public:
    Participant(std::vector<std::string>& journal, std::string name, bool good = true)
        : m_journal(journal), m_name(std::move(name)), m_good(good) {}
    int32_t evaluate(CChangeLog*) override {
        m_journal.push_back(m_name + ".evaluate");
        return m_good ? 0 : 5;
    }
    bool check(CChangeLog*) override {
        m_journal.push_back(m_name + ".check");
        return m_good;
    }
    bool commit(CChangeLog*) override {
        m_journal.push_back(m_name + ".commit");
        return m_good;
    }
    void rollback(CChangeLog*) override { m_journal.push_back(m_name + ".rollback"); }
    void release() override {
        m_journal.push_back(m_name + ".release");
        delete this;
    }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
    bool m_good;
};

// Calls a script method of the log and answers its result (VT_EMPTY when none was written).
struct Call {
    HRESULT hr;
    VARIANT result;
};
Call callMethod(CChangeLog* log, const char16_t* name) {
    Call call{};
    VariantInit(&call.result);
    CxsValue params;
    params.init(nullptr, &call.result);
    call.hr = static_cast<IMethodHandler*>(log)->invoke(name, &params);
    return call;
}

std::string joined(const std::vector<std::string>& journal) {
    std::string all;
    for (const std::string& entry : journal) {
        all += (all.empty() ? "" : " ") + entry;
    }
    return all;
}

TEST(ChangeLog, ModeDecidesWhenParticipantsAreEvaluated) {
    std::vector<std::string> journal;
    auto* immediate = new CChangeLog();
    EXPECT_EQ(immediate->mode(), u"immediate");
    EXPECT_EQ(immediate->addParticipant(new Participant(journal, "a", false)), 5);
    EXPECT_EQ(joined(journal), "a.evaluate");
    journal.clear();
    Call evaluated = callMethod(immediate, u"evaluate");
    EXPECT_EQ(evaluated.hr, S_OK);
    EXPECT_EQ(evaluated.result.vt, VT_BOOL);
    EXPECT_EQ(evaluated.result.boolVal, VARIANT_FALSE);
    EXPECT_EQ(joined(journal), "a.check");
    delete immediate;

    journal.clear();
    auto* deferred = new CChangeLog(u"deferred");
    EXPECT_EQ(deferred->addParticipant(new Participant(journal, "a")), 1);
    EXPECT_EQ(deferred->addParticipant(new Participant(journal, "b", false)), 1);
    EXPECT_EQ(deferred->addParticipant(new Participant(journal, "c")), 1);
    EXPECT_TRUE(journal.empty());
    // Every participant is checked, also after one answered false.
    EXPECT_FALSE(deferred->evaluate());
    EXPECT_EQ(joined(journal), "a.evaluate b.evaluate c.evaluate a.check b.check c.check");
    journal.clear();
    delete deferred;
    // A log that ends without commit or rollback lets its participants go without acting on them.
    EXPECT_EQ(joined(journal), "c.release b.release a.release");
}

TEST(ChangeLog, CommitWithoutParentCommitsChildrenThenParticipantsAndEnds) {
    std::vector<std::string> journal;
    auto* outer = new CChangeLog(u"deferred");
    auto* inner = new CChangeLog(u"deferred", outer);
    inner->addParticipant(new Participant(journal, "inner", false));
    outer->addParticipant(new Participant(journal, "p1"));
    outer->addParticipant(new Participant(journal, "p2"));
    // With a parent, commit hands the log over and answers true; nothing is committed yet.
    Call handed = callMethod(inner, u"commit");
    EXPECT_EQ(handed.result.boolVal, VARIANT_TRUE);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(outer->childLogCount(), 1u);
    // Handing it over twice keeps it once.
    callMethod(inner, u"commit");
    EXPECT_EQ(outer->childLogCount(), 1u);
    Call committed = callMethod(outer, u"commit"); // ends outer and inner
    EXPECT_EQ(committed.hr, S_OK);
    EXPECT_EQ(committed.result.boolVal, VARIANT_FALSE); // the inner participant failed
    EXPECT_EQ(joined(journal), "inner.commit inner.release p1.commit p2.commit p1.release p2.release");
}

TEST(ChangeLog, RollbackGoesFromLastToFirstAndEnds) {
    std::vector<std::string> journal;
    auto* outer = new CChangeLog(u"deferred");
    auto* first = new CChangeLog(u"deferred", outer);
    auto* second = new CChangeLog(u"deferred", outer);
    first->addParticipant(new Participant(journal, "f"));
    second->addParticipant(new Participant(journal, "s"));
    outer->addParticipant(new Participant(journal, "p1"));
    outer->addParticipant(new Participant(journal, "p2"));
    callMethod(first, u"commit");
    callMethod(second, u"commit");
    // A log handed to its parent is the parent's to roll back.
    EXPECT_EQ(callMethod(first, u"rollback").hr, E_UNEXPECTED);
    Call rolled = callMethod(outer, u"rollback");
    EXPECT_EQ(rolled.hr, S_OK);
    EXPECT_EQ(rolled.result.vt, VT_EMPTY);
    EXPECT_EQ(joined(journal),
              "p2.rollback p1.rollback p2.release p1.release s.rollback s.release f.rollback f.release");
}

TEST(ChangeLog, ParentsCannotFormACircleAndAnEndedParentIsForgotten) {
    auto* a = new CChangeLog(u"deferred");
    auto* b = new CChangeLog(u"deferred", a);
    auto* c = new CChangeLog(u"deferred", b);
    EXPECT_FALSE(a->setParent(c));
    EXPECT_FALSE(a->setParent(a));
    EXPECT_EQ(a->parent(), nullptr);
    // b ends before c committed into it: c is then a log of its own, which commits by itself.
    callMethod(b, u"rollback");
    EXPECT_EQ(c->parent(), nullptr);
    Call committed = callMethod(c, u"commit");
    EXPECT_EQ(committed.result.boolVal, VARIANT_TRUE);
    delete a;
}

// The log's end retires its proxy: a script that kept it holds an empty object, and events reach the
// handlers the proxy registered before.
TEST(ChangeLog, EndRetiresTheProxyAndEventsReachListeners) {
    struct Listener final : IEventListener {
        std::vector<std::u16string> heard;
        void fire(const OLECHAR* name, IEventContext* context) override {
            heard.push_back(name);
            EXPECT_EQ(context, nullptr);
        }
    } listener;
    struct Watch final : IObitRequest {
        bool ended = false;
        void retired() override { ended = true; }
    };
    auto* log = new CChangeLog(u"deferred");
    log->addListener(u"onEvaluate", &listener);
    log->addListener(u"onCommit", &listener);
    auto* watch = new Watch;
    ASSERT_TRUE(log->addObitRequest(watch));
    log->evaluate();
    callMethod(log, u"commit");
    EXPECT_TRUE(watch->ended);
    delete watch;
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0], u"onEvaluate");
    EXPECT_EQ(listener.heard[1], u"onCommit");
}

// A participant that asks the log to commit while the log is committing is refused, not obeyed.
TEST(ChangeLog, CommitInsideCommitIsRefused) {
    struct Reentrant final : IChangeLogParticipant {
        HRESULT inner = S_OK;
        int32_t evaluate(CChangeLog*) override { return 0; }
        bool check(CChangeLog*) override { return true; }
        bool commit(CChangeLog* log) override {
            inner = callMethod(log, u"commit").hr;
            return true;
        }
        void rollback(CChangeLog*) override {}
        void release() override {}
    } participant;
    auto* log = new CChangeLog(u"deferred");
    log->addParticipant(&participant);
    callMethod(log, u"commit");
    EXPECT_EQ(participant.inner, E_UNEXPECTED);
}

} // namespace
