// Values between script and host.
#include "HostModel.h"

#include <cmath>

using namespace jstest;

// Each case pairs a script value with the VARTYPE number that the host sees, for example VT_I4 3,
// VT_R8 5, VT_BSTR 8 and VT_BOOL 11. Integers inside the 32-bit range arrive as VT_I4. 2147483648
// is one past that range, so it arrives as a double. -0 arrives as a double so that its sign
// survives.
TEST(JScriptValues, ScriptValuesArriveWithTheirAutomationTypes) {
    ScriptFixture f;
    HostModel m(f);
    // The expected strings carry the case index, so a failure shows which entry differed.
    f.runChecks(uR"(
        var cases = [
            [1, '3'], [-2147483648, '3'], [2147483647, '3'],
            [2.5, '5'], [-0, '5'], [2147483648, '5'], [1e300, '5'], [NaN, '5'],
            ['2', '8'], ['', '8'], [true, '11'], [null, '1'], [undefined, '0'],
            [W, '9'], [function () {}, '9'], [{}, '9'], [[1, 2], '9']
        ];
        for (var i = 0; i < cases.length; i++) {
            expect(W.typeOf(cases[i][0]) + ' for ' + i).toBe(cases[i][1] + ' for ' + i);
        }
        // Round trips keep the value.
        expect(W.echo(2.5)).toBe(2.5);
        expect(1 / W.echo(-0)).toBe(-Infinity);
        expect(W.echo(null)).toBe(null);
        expect(W.echo(undefined)).toBe(undefined);
        expect(W.echo(false)).toBe(false);
        var o = {};
        expect(W.echo(o) === o).toBe(true);
        // Every UTF-16 unit crosses unchanged, lone surrogates included.
        var s = '\u00e9\ud83d\ude00\ud800x';
        var back = W.echo(s);
        expect(back.length).toBe(5);
        expect(back.charCodeAt(1)).toBe(0xd83d);
        expect(back.charCodeAt(3)).toBe(0xd800);
        expect(back === s).toBe(true);
        W.label = s;
    )");
    // W.label was stored on the host side as a BSTR. Its stored value must hold the same five
    // UTF-16 units, é, the surrogate pair, the lone high surrogate and x, with nothing replaced.
    const std::u16string label = bstrText(m.w1->value(u"label").bstrVal);
    EXPECT_EQ(label, std::u16string(u"\u00e9\xd83d\xde00\xd800x", 5));
}

TEST(JScriptValues, HostValuesArriveAsScriptValues) {
    ScriptFixture f;
    HostModel m(f);
    // The variable is static so that the pointer handed out by case 5 stays valid after give
    // returns, and so the lambda needs no capture.
    static LONG byRef = 99;
    m.w1->addMethod(u"give", [](const MethodArgs& args, VARIANT* result, EXCEPINFO*) -> HRESULT {
        // Called without an argument, give selects case 0. That falls to the default branch and
        // leaves result alone, so the script sees undefined.
        switch (args.empty() ? 0 : args[0]->lVal) {
        case 1:
            // 1 << 40 is 1099511627776, which fits a double exactly, so a VT_I8 value arrives as a
            // plain number.
            result->vt = VT_I8;
            result->llVal = 1LL << 40;
            break;
        case 2:
            result->vt = VT_UI1;
            result->bVal = 200;
            break;
        case 3:
            result->vt = VT_R4;
            result->fltVal = 0.5f;
            break;
        case 4:
            result->vt = VT_CY;
            // Currency is a 64-bit integer scaled by 10000, so 12345 reads as 1.2345.
            result->cyVal.int64 = 12345;
            break;
        case 5:
            result->vt = VT_I4 | VT_BYREF;
            // A by-reference I4 is read through its pointer, so the script sees 99 and not an
            // object.
            result->plVal = &byRef;
            break;
        case 6:
            result->vt = VT_ERROR;
            // An error value of DISP_E_PARAMNOTFOUND is the automation form of a missing argument.
            // The script sees it as undefined.
            result->scode = DISP_E_PARAMNOTFOUND;
            break;
        case 7:
            result->vt = VT_BSTR;
            // A null BSTR counts as the empty string.
            result->bstrVal = nullptr;
            break;
        case 8:
            result->vt = VT_DATE;
            // Automation dates count days, and the fraction is the time of day. The .5 adds 12
            // hours, and the expected getTime of 43200000 ms is exactly that, so day 25569 must be
            // the script's time zero.
            result->date = 25569.5;
            break;
        case 9:
            result->vt = VT_UI4;
            // 4000000000 is above the largest VT_I4 value, and it must arrive unsigned, not
            // wrapped to a negative number.
            result->ulVal = 4000000000u;
            break;
        case 10:
            result->vt = VT_DISPATCH;
            result->pdispVal = nullptr;
            break;
        case 11:
            // Safe arrays are not converted. The expected message shows that the call throws
            // instead of producing a value.
            result->vt = VT_ARRAY | VT_I4;
            result->parray = nullptr;
            break;
        default:
            break;
        }
        return S_OK;
    });
    f.runChecks(uR"(
        expect(W.give(1)).toBe(1099511627776);
        expect(W.give(2)).toBe(200);
        expect(W.give(3)).toBe(0.5);
        expect(W.give(4)).toBe(1.2345);
        expect(W.give(5)).toBe(99);
        expect(W.give(6)).toBe(undefined);
        expect(W.give(7)).toBe('');
        expect(W.give(8).getTime()).toBe(43200000);
        expect(W.give(9)).toBe(4000000000);
        expect(W.give(10)).toBe(null);
        expect(W.give(0)).toBe(undefined);
        expect(function () { W.give(11); }).toThrow('Variable uses an Automation type not supported in JScript');
    )");
}
