/*
 * Change log that coordinates participants and owned child logs. The parent link does not own: a
 * log registers in its parent's m_dependents, and the parent clears that link when it ends. Commit
 * and rollback first swap the lists into locals, so a participant that joins or calls back during
 * them sees an empty log. invokeMethod may delete the log, so nothing may touch it after commit or
 * rollback answers.
 */
#include "features/script/CChangeLog.h"

#include <algorithm>
#include <utility>

namespace tavui {

namespace {

// Each table ends with an empty string. The method order must match the Method enum, which
// invokeMethod switches on.
const std::u16string kMethods[] = {u"evaluate", u"commit", u"rollback", u""};
const std::u16string kProperties[] = {u""};
const std::u16string kEvents[] = {u"onEvaluate", u"onCommit", u"onRollback", u""};

enum Method { kEvaluate = 0, kCommit = 1, kRollback = 2 };

template <class T> void eraseOne(std::vector<T*>& list, T* entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end()) {
        list.erase(it);
    }
}

} // namespace

CChangeLog::CChangeLog(std::u16string mode, CChangeLog* parent)
    : CuiScriptObject(kMethods, kProperties, kEvents), m_mode(mode.empty() ? u"immediate" : std::move(mode)),
      m_parent(nullptr) {
    setParent(parent);
}

CChangeLog::~CChangeLog() {
    // A log that ends without committing or rolling back (its engine ended) lets its participants and
    // child logs go without acting on them.
    std::vector<IChangeLogParticipant*> participants;
    participants.swap(m_participants);
    // Participants are released in reverse join order, without commit or rollback.
    for (auto it = participants.rbegin(); it != participants.rend(); ++it) {
        (*it)->release();
    }
    std::vector<CChangeLog*> children;
    children.swap(m_children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Deleting a child detaches it from this log's m_dependents, so only logs not committed
        // into this one remain below.
        delete *it;
    }
    for (CChangeLog* dependent : std::vector<CChangeLog*>(m_dependents)) {
        dependent->m_parent = nullptr;
    }
    m_dependents.clear();
    detachFromParent();
}

bool CChangeLog::isAncestor(const CChangeLog* log) const {
    for (const CChangeLog* p = m_parent; p; p = p->m_parent) {
        if (p == log) {
            return true;
        }
    }
    return false;
}

bool CChangeLog::setParent(CChangeLog* parent) {
    if (parent == m_parent) {
        return true;
    }
    // Refuses a parent that is this log or lies below it. With A as B's parent, A.setParent(B)
    // fails because A is an ancestor of B.
    if (parent && (parent == this || parent->isAncestor(this))) {
        return false;
    }
    // Leaves the old parent's dependents and children before joining the new parent.
    detachFromParent();
    m_parent = parent;
    if (parent) {
        parent->m_dependents.push_back(this);
    }
    return true;
}

void CChangeLog::detachFromParent() {
    if (CChangeLog* parent = std::exchange(m_parent, nullptr)) {
        eraseOne(parent->m_dependents, this);
        eraseOne(parent->m_children, this);
    }
}

int32_t CChangeLog::addParticipant(IChangeLogParticipant* participant) {
    if (!participant) {
        return 1;
    }
    m_participants.push_back(participant);
    if (m_mode == u"immediate") {
        // In immediate mode the answer is the participant's own evaluate answer. A null
        // participant, or any other mode, answers 1.
        return participant->evaluate(this);
    }
    return 1;
}

bool CChangeLog::evaluate() {
    // A participant may join others while it is evaluated or checked: the list is walked by position.
    if (m_mode == u"deferred") {
        // Walked by index, because the vector may grow during the loop and would invalidate
        // iterators.
        for (size_t i = 0; i < m_participants.size(); ++i) {
            m_participants[i]->evaluate(this);
        }
    }
    bool all = true;
    for (size_t i = 0; i < m_participants.size(); ++i) {
        // check is called before the && so that every participant is checked, even after one
        // answers false.
        all = m_participants[i]->check(this) && all;
    }
    fireEvent(u"onEvaluate", nullptr);
    return all;
}

bool CChangeLog::commitAll() {
    bool result = true;
    // Child logs commit first and are deleted as they finish. Participants then commit in join
    // order, all of them even after a failure, and only then are released. The event fires after
    // m_busy is cleared.
    m_busy = true;
    std::vector<CChangeLog*> children;
    children.swap(m_children);
    for (CChangeLog* child : children) {
        if (!child->commitAll()) {
            result = false;
        }
        delete child;
    }
    std::vector<IChangeLogParticipant*> participants;
    participants.swap(m_participants);
    for (IChangeLogParticipant* participant : participants) {
        if (!participant->commit(this)) {
            result = false;
        }
    }
    for (IChangeLogParticipant* participant : participants) {
        participant->release();
    }
    m_busy = false;
    fireEvent(u"onCommit", nullptr);
    return result;
}

void CChangeLog::rollbackAll() {
    m_busy = true;
    std::vector<IChangeLogParticipant*> participants;
    participants.swap(m_participants);
    // Rollback runs in reverse join order: participants first, then child logs from last to first.
    for (auto it = participants.rbegin(); it != participants.rend(); ++it) {
        (*it)->rollback(this);
    }
    for (auto it = participants.rbegin(); it != participants.rend(); ++it) {
        (*it)->release();
    }
    std::vector<CChangeLog*> children;
    children.swap(m_children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->rollbackAll();
        delete *it;
    }
    m_busy = false;
    fireEvent(u"onRollback", nullptr);
}

HRESULT CChangeLog::invokeMethod(ScriptCall& call) {
    // A commit or rollback asked for while one is running is refused, though evaluate is refused
    // too.
    if (m_busy) {
        // A participant or handler asked the log to commit or roll back while it is doing so.
        return E_UNEXPECTED;
    }
    switch (call.methodIndex) {
    case kEvaluate:
        return call.setBool(evaluate());
    case kCommit: {
        if (m_parent) {
            // Committed with the parent: the parent now holds this log.
            if (std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this) ==
                m_parent->m_children.end()) {
                m_parent->m_children.push_back(this);
            }
            return call.setBool(true);
        }
        bool result = commitAll();
        // The answer is stored before the log deletes itself.
        HRESULT hr = call.setBool(result);
        delete this;
        return hr;
    }
    case kRollback:
        // A log that has a parent but was never handed to it still rolls back and ends, detaching
        // from the parent.
        if (m_parent && std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this) !=
                            m_parent->m_children.end()) {
            // Already handed to its parent: the parent decides its fate.
            return E_UNEXPECTED;
        }
        rollbackAll();
        delete this;
        return S_OK;
    default:
        // Unknown method indices answer S_FALSE.
        return S_FALSE;
    }
}

} // namespace tavui
