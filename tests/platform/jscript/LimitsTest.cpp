// A hostile script ends in one reported error, never in a crash or a hang.
#include "HostModel.h"

using namespace jstest;

namespace {

// The limit goes through IActiveScriptProperty as an unsigned 64-bit byte count; ASSERT stops the
// test if the engine lacks the interface or refuses the value.
void setMemoryLimit(ScriptFixture& f, ULONGLONG bytes) {
    ComPtr<IActiveScriptProperty> property;
    ASSERT_EQ(f.engine.as(property), S_OK);
    VARIANT limit;
    VariantInit(&limit);
    limit.vt = VT_UI8;
    limit.ullVal = bytes;
    ASSERT_EQ(property->SetProperty(TVP_SCRIPTPROP_MEMORYLIMIT, nullptr, &limit), S_OK);
}

// This uses EXPECT because ASSERT works only in functions that return void; the count is read from
// ullVal as the property returns it.
ULONGLONG memoryUsed(ScriptFixture& f) {
    ComPtr<IActiveScriptProperty> property;
    EXPECT_EQ(f.engine.as(property), S_OK);
    VARIANT used;
    VariantInit(&used);
    EXPECT_EQ(property->GetProperty(TVP_SCRIPTPROP_MEMORYUSED, nullptr, &used), S_OK);
    return used.ullVal;
}

// A script that must fail, paired with the exact description of the single error it should report.
struct HostileCase {
    const char* name;
    const char16_t* code;
    const char* description;
};

const HostileCase kCases[] = {
    {"runaway recursion", u"function r(n) { return r(n + 1) + 1; }\nr(0);", "Out of stack space"},
    {"recursion through host calls", u"function r(n) { return W.callBack(r, n + 1); }\nr(0);",
     "Out of stack space"},
    {"deeply nested expression", u"var s = new Array(100001).join('(');\neval(s + '1' + ');');",
     "Out of stack space"},
    {"doubling string", u"(function () { var s = 'x'; while (true) s += s; })();", "Out of memory"},
    {"huge string", u"(function () { return 'x'.repeat(1e9); })();", "Out of memory"},
    {"allocation loop", u"(function () { var a = []; while (true) a.push({ v: [1, 2, 3] }); })();",
     "Out of memory"},
};

} // namespace

// Each case gets its own fixture and object model, so a case that exhausts memory or stack leaves
// nothing behind for the next; the 8 MiB limit is set before start.
TEST(JScriptLimits, HostileScriptsEndInOneReportedError) {
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptFixture f;
        HostModel m(f);
        setMemoryLimit(f, 8 * 1024 * 1024);
        ASSERT_EQ(f.start(), S_OK);
        EXPECT_EQ(f.parse(c.code, 1), SCRIPT_E_REPORTED);
        ASSERT_EQ(f.site->errors.size(), 1u);
        EXPECT_EQ(narrow(f.site->errors[0].description), c.description);
        EXPECT_TRUE(f.site->errors[0].hasPosition);
        // The engine is still usable, and what the script held has gone.
        EXPECT_LT(memoryUsed(f), 8u * 1024 * 1024);
        f.site->errors.clear();
        f.runChecks(u"expect(W.add(1, 2)).toBe(3);");
    }
}

TEST(JScriptLimits, TheSiteStopsARunawayLoop) {
    ScriptFixture f;
    HostModel m(f);
    // The site answers no once its poll count reaches 3, which stops the script from the outside.
    f.site->continueQuery = [&]() { return f.site->polls < 3; };
    ASSERT_EQ(f.start(), S_OK);
    // A catch inside the loop cannot swallow the stop.
    EXPECT_EQ(f.parse(u"while (true) {\n  try { while (true) {} } catch (e) {}\n}\n", 1), SCRIPT_E_REPORTED);
    ASSERT_EQ(f.site->errors.size(), 1u);
    EXPECT_EQ(narrow(f.site->errors[0].description), "Script execution was stopped");
    EXPECT_EQ(f.site->errors[0].number, E_ABORT);
    // The next call runs normally.
    f.site->continueQuery = nullptr;
    f.site->errors.clear();
    f.runChecks(u"expect(W.value).toBe(1);");
}

TEST(JScriptLimits, InterruptStopsTheScriptFromAHostCall) {
    ScriptFixture f;
    HostModel m(f);
    IActiveScript* engine = f.engine.get();
    // The host method asks the engine to interrupt the current script thread from inside a running
    // call.
    m.w1->addMethod(u"interrupt", [engine](const MethodArgs&, VARIANT*, EXCEPINFO*) {
        return engine->InterruptScriptThread(SCRIPTTHREADID_CURRENT, nullptr, 0);
    });
    ASSERT_EQ(f.start(), S_OK);
    EXPECT_EQ(f.parse(u"W.interrupt();\nW.label = 'not reached';\nwhile (true) {}\n", 1), SCRIPT_E_REPORTED);
    ASSERT_EQ(f.site->errors.size(), 1u);
    EXPECT_EQ(f.site->errors[0].line, 2u);
    EXPECT_EQ(narrow(bstrText(m.w1->value(u"label").bstrVal)), "w1");
}
