// Script errors: one report per error, with description, number, line (start line + line in the
// block - 1), character position (first non-blank column) and the line's text.
#include "HostModel.h"

using namespace jstest;

namespace {

struct ErrorCase {
    const char* name;
    const char16_t* code;
    bool failsAtParse;
    ULONG line;
    LONG column;
    const char16_t* lineText;
    const char16_t* description;
    HRESULT number;
};

// Lines follow start line + line in block - 1: in the undefinedVar case the failing return is on
// line five, so 60 + 5 - 1 = 64, and its two leading spaces give column 2; the tab case gives
// column 1, and the CRLF case's line text carries no carriage return.
const ErrorCase kCases[] = {
    {"syntax error on the second line", u"var a = 1;\nfunction broken( {\n}\n", true, 61, 0,
     u"function broken( {", nullptr, static_cast<HRESULT>(0x800A03EA)},
    {"undefined variable in a called function",
     u"function a() {\n  return b();\n}\nfunction b() {\n  return undefinedVar + 1;\n}\na();\n", false, 64, 2,
     u"  return undefinedVar + 1;", u"'undefinedVar' is undefined", static_cast<HRESULT>(0x800A1391)},
    {"host failure with a description", u"var x = 1;\n\tW.fail();\n", false, 61, 1, u"\tW.fail();",
     u"Invalid Type", DISP_E_EXCEPTION},
    {"host failure without one", u"W.failWith(-2147024809);\n", false, 60, 0, u"W.failWith(-2147024809);",
     u"Invalid procedure call or argument", E_INVALIDARG},
    {"unknown method", u"\n\n  W.noSuchMethod(1);", false, 62, 2, u"  W.noSuchMethod(1);",
     u"Object doesn't support this property or method", static_cast<HRESULT>(0x800A01B6)},
    {"a thrown value that is no Error", u"var a = 2;\nthrow 'oops';\n", false, 61, 0, u"throw 'oops';",
     u"Exception thrown and not caught", static_cast<HRESULT>(0x800A139E)},
    {"a script's own Error", u"throw new Error('boom');", false, 60, 0, u"throw new Error('boom');", u"boom",
     static_cast<HRESULT>(0x800A139E)},
    {"null member access", u"var o = null;\r\no.x = 1;", false, 61, 0, u"o.x = 1;",
     u"Unable to set property of undefined or null reference", static_cast<HRESULT>(0x800A138F)},
};

} // namespace

TEST(JScriptErrors, EachErrorIsReportedOnceWithItsPosition) {
    for (const ErrorCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptFixture f;
        HostModel m(f);
        ASSERT_EQ(f.start(), S_OK);
        // 60 is the start line and 7 is the source cookie that the report must carry back.
        const HRESULT hr = f.parse(c.code, 60, 7);
        EXPECT_EQ(hr, SCRIPT_E_REPORTED);
        ASSERT_EQ(f.site->errors.size(), 1u);
        const ReportedError& e = f.site->errors[0];
        EXPECT_TRUE(e.hasPosition);
        EXPECT_EQ(e.cookie, 7u);
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.column, c.column);
        EXPECT_EQ(narrow(e.lineText), narrow(c.lineText));
        if (c.description) {
            EXPECT_EQ(narrow(e.description), narrow(c.description));
        } else {
            EXPECT_FALSE(e.description.empty());
            // When no fixed text is expected, the description must still not have position text
            // folded into it, because line and column are reported in their own fields.
            EXPECT_EQ(e.description.find(u"(line"), std::u16string::npos) << narrow(e.description);
        }
        EXPECT_EQ(e.number, c.number);
        // The source names the phase: compilation for errors found while parsing, runtime for all
        // others.
        EXPECT_EQ(narrow(e.source), c.failsAtParse ? "JScript compilation error" : "JScript runtime error");
    }
}

// Blocks parsed before start are held until start; only a syntax error is reported at parse time,
// at the block's first line.
TEST(JScriptErrors, SyntaxErrorFailsTheParseBeforeStartAndOtherBlocksStillRun) {
    ScriptFixture f;
    HostModel m(f);
    EXPECT_EQ(f.parse(u"var order = [];\norder.push('a');\n", 10), S_OK);
    EXPECT_EQ(f.parse(u"order.push(\n", 20), SCRIPT_E_REPORTED);
    ASSERT_EQ(f.site->errors.size(), 1u);
    EXPECT_EQ(f.site->errors[0].line, 20u);
    EXPECT_EQ(f.parse(u"order.push('b');\nnotDefined();\n", 30), S_OK);
    EXPECT_EQ(f.parse(u"order.push('c');\nW.label = order.join('');\n", 40), S_OK);
    // Parsed code runs at start, in order; the failing block is reported and the next one runs.
    EXPECT_EQ(f.start(), SCRIPT_E_REPORTED);
    ASSERT_EQ(f.site->errors.size(), 2u);
    EXPECT_EQ(f.site->errors[1].line, 31u);
    EXPECT_EQ(narrow(bstrText(m.w1->value(u"label").bstrVal)), "abc");
}

// An error raised in a script callback inside a host call is reported once, from the innermost
// script frame, and it also stops the outer function.
TEST(JScriptErrors, NestedErrorsAreReportedOnceByTheInnermostCall) {
    ScriptFixture f;
    HostModel m(f);
    EXPECT_EQ(f.parse(u"function main() {\n  W.callBack(function () {\n    null.x();\n  });\n  W.label = "
                      u"'not reached';\n}\n",
                      100),
              S_OK);
    EXPECT_EQ(f.start(), S_OK);
    EXPECT_EQ(f.call(u"main"), SCRIPT_E_REPORTED);
    ASSERT_EQ(f.site->errors.size(), 1u);
    // null.x() is on the third line of the block at 100, hence 102, and the unchanged label shows
    // that main stopped there.
    EXPECT_EQ(f.site->errors[0].line, 102u);
    EXPECT_EQ(narrow(bstrText(m.w1->value(u"label").bstrVal)), "w1");
    // Through three levels of host calls.
    EXPECT_EQ(f.parse(u"function deep(n) { return n == 0 ? W.fail() : W.callBack(deep, n - 1); }\n", 200),
              S_OK);
    EXPECT_EQ(f.parse(u"deep(3);", 300), SCRIPT_E_REPORTED);
    ASSERT_EQ(f.site->errors.size(), 2u);
    EXPECT_EQ(narrow(f.site->errors[1].description), "Invalid Type");
    EXPECT_EQ(f.site->errors[1].line, 200u);
}

// The first handler throws but the second still runs, so calls reaches 2 and fire returns one
// failure, for the throwing handler.
TEST(JScriptErrors, HandlerErrorsAreReportedAndDoNotStopOtherHandlers) {
    ScriptFixture f;
    HostModel m(f);
    EXPECT_EQ(
        f.parse(u"var calls = 0;\nW.AddEventHandler('onClick', function () {\n  calls++; throw new "
                u"Error('handler');\n});\n"
                u"W.AddEventHandler('onClick', function () { calls++; W.label = 'second ' + calls; });\n",
                50),
        S_OK);
    EXPECT_EQ(f.start(), S_OK);
    const std::vector<HRESULT> failures = m.w1->fire(u"onClick");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], SCRIPT_E_REPORTED);
    ASSERT_EQ(f.site->errors.size(), 1u);
    EXPECT_EQ(narrow(f.site->errors[0].description), "handler");
    // The throw is on the third line of the block at 50.
    EXPECT_EQ(f.site->errors[0].line, 52u);
    EXPECT_EQ(narrow(bstrText(m.w1->value(u"label").bstrVal)), "second 2");
}

// Caught errors expose description, message and number: host failures carry the host HRESULT as a
// signed number, a script Error has number 0, and writing description also changes message.
TEST(JScriptErrors, ScriptsSeeDescriptionAndNumber) {
    ScriptFixture f;
    HostModel m(f);
    f.runChecks(uR"(
        function caught(f) { try { f(); } catch (e) { return e; } return null; }
        var e = caught(function () { W.fail(); });
        expect(e.description).toBe('Invalid Type');
        expect(e.number).toBe(-2147352567);
        e = caught(function () { notThere; });
        expect(e.description).toBe("'notThere' is undefined");
        expect(e.message).toBe("'notThere' is undefined");
        expect(e.number).toBe(-2146823279);
        e = new Error('mine');
        expect(e.number).toBe(0);
        expect(e.description).toBe('mine');
        e.description = 'changed';
        expect(e.message).toBe('changed');
        e = caught(function () { W.failWith(-2147352573); });
        expect(e.description).toBe("Object doesn't support this property or method");
        expect(e.number).toBe(-2147352573);
    )");
}

// Because the site answers E_FAIL to the error report, the error goes back through ParseScriptText
// instead of being counted as reported.
TEST(JScriptErrors, UnreportedErrorsGoToTheCaller) {
    ScriptFixture f;
    HostModel m(f);
    f.site->errorAnswer = E_FAIL;
    ASSERT_EQ(f.start(), S_OK);
    // The struct is zero-initialised, so any string field the engine leaves unset is null when it
    // is freed below.
    EXCEPINFO info{};
    EXPECT_EQ(f.parser->ParseScriptText(u"W.fail();", nullptr, nullptr, nullptr, 0, 1, 0, nullptr, &info),
              DISP_E_EXCEPTION);
    EXPECT_EQ(narrow(bstrText(info.bstrDescription)), "Invalid Type");
    EXPECT_EQ(info.scode, DISP_E_EXCEPTION);
    // The caller owns the returned strings and must free each one.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    // Without an EXCEPINFO the caller gets the error's number.
    EXPECT_EQ(f.parser->ParseScriptText(u"null.x;", nullptr, nullptr, nullptr, 0, 1, 0, nullptr, nullptr),
              static_cast<HRESULT>(0x800A138F));
}
