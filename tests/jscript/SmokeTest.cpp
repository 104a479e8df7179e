/*
 * Proves the script fixture runs simple expect checks end to end.
 */
#include "ScriptFixture.h"

using namespace jstest;

TEST(JScriptSmoke, RunsChecks) {
    ScriptFixture f;
    f.runChecks(u"expect(1 + 1).toBe(2); expect('a' + 'b').toBe('ab');");
}
