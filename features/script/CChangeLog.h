// A change log: a script object that coordinates participants (parties that can evaluate, check,
// commit and roll back a change of their own) and child logs, with the script methods "evaluate",
// "commit" and "rollback" and the events "onEvaluate", "onCommit" and "onRollback".
//
// In mode "immediate" a participant is evaluated as it joins; in mode "deferred" only by "evaluate". A
// log with a parent hands itself to the parent on "commit" and is committed (or rolled back) with it. A
// log that commits without a parent, or rolls back, ends itself, which retires its proxy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/CuiScriptObject.h"

class IxsObjectProxy;

namespace tavui {

class CChangeLog;

// What joins a change log, in slot order. The log holds the participant until it commits or rolls back
// and then calls release.
class IChangeLogParticipant {
public:
    virtual int32_t evaluate(CChangeLog* log) = 0;
    virtual bool check(CChangeLog* log) = 0;
    virtual bool commit(CChangeLog* log) = 0;
    virtual void rollback(CChangeLog* log) = 0;
    virtual void release() = 0;

protected:
    ~IChangeLogParticipant() = default;
};

class CChangeLog : public CuiScriptObject {
public:
    // An empty mode is "immediate". The parent, when given, must outlive nothing: a log learns of its
    // parent's end and is then a log without a parent.
    explicit CChangeLog(std::u16string mode = u"immediate", CChangeLog* parent = nullptr);

    HRESULT getProperty(const std::u16string& name, ScriptCall& call) override { return S_FALSE; }
    HRESULT putProperty(const std::u16string& name, ScriptCall& call) override { return S_FALSE; }
    HRESULT invokeMethod(ScriptCall& call) override;

    // Appends the participant (the log takes it over). In mode "immediate" it is evaluated at once and
    // its answer returned; in any other mode the answer is 1 and nothing is evaluated.
    virtual int32_t addParticipant(IChangeLogParticipant* participant);
    virtual void setProxy(IxsObjectProxy* proxy) { m_proxy = proxy; }
    virtual IxsObjectProxy* proxy() { return m_proxy; }
    ~CChangeLog() override;

    // Makes another log this log's parent; false when that would put the log under itself.
    bool setParent(CChangeLog* parent);
    CChangeLog* parent() const { return m_parent; }
    const std::u16string& mode() const { return m_mode; }
    size_t participantCount() const { return m_participants.size(); }
    size_t childLogCount() const { return m_children.size(); }

    // The work of the script methods. evaluate answers whether every participant's check was true.
    bool evaluate();
    // Commits the log with its child logs and participants; answers false when any of them failed.
    // The log stays (the script method "commit" ends it).
    bool commitAll();
    // Rolls back participants and child logs; the log stays (the script method ends it).
    void rollbackAll();

private:
    void detachFromParent();
    bool isAncestor(const CChangeLog* log) const;

    std::vector<IChangeLogParticipant*> m_participants;
    std::u16string m_mode;
    CChangeLog* m_parent;
    std::vector<CChangeLog*> m_children; // owned: logs committed into this one
    IxsObjectProxy* m_proxy = nullptr;
    // Logs that name this one as their parent, so that they learn of its end.
    std::vector<CChangeLog*> m_dependents;
    // Set while the log commits or rolls back: a participant that asks for it again is refused.
    bool m_busy = false;
};

} // namespace tavui
