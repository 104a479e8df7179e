// Expressions: comparisons by the compared value's type, AND/OR, wiring by relations 5 and 6, and
// the inputs that leave an expression without a value.
#include <gtest/gtest.h>

#include <string>

#include <tvp/text.h>

#include "features/ExprFeature.h"
#include "tests/features/DescriptionFixture.h"
#include "tests/features/FeatureFixture.h"

using namespace tavtest;
using namespace tavui;

namespace {

// The two listeners are added only after loading, so each count measures the single change that
// setLong makes and nothing from wiring up the model.
TEST_F(DescriptionModel, EqOnLongFollowsTheFeatureAndTellsListeners) {
    ASSERT_TRUE(load(
        R"(<Copies type="long" value="5"/><Rules><five type="expr" feature="\Copies" op="EQ" value="5"/></Rules>)"));
    EXPECT_EQ(truth(u"Rules\\five"), 1);
    // The watcher is owned through a Ref. parentWatch is owned by a raw pointer, so it is detached
    // from Rules before the release at the end of the test.
    Ref<ListeningFeature> watcher = Ref<ListeningFeature>::adopt(new ListeningFeature(u"watcher"));
    at(u"Rules\\five")->addListener(watcher.get());
    ListeningFeature* parentWatch = new ListeningFeature(u"parentWatch");
    at(u"Rules")->addListener(parentWatch);
    // Copies goes from 5 to 6, so "five" (Copies EQ 5) flips from 1 to 0. That one change tells
    // the watcher once and the parent once.
    ASSERT_TRUE(setLong(u"Copies", 6));
    EXPECT_EQ(truth(u"Rules\\five"), 0);
    EXPECT_EQ(watcher->count(kRelationValueChanged), 1u);
    // The parent hears of its child's change, and tells its own listeners.
    EXPECT_EQ(parentWatch->count(kRelationChildChanged), 1u);
    // Both listeners are detached before parentWatch is released and before the fixture resets the
    // root.
    at(u"Rules")->removeListener(parentWatch);
    at(u"Rules\\five")->removeListener(watcher.get());
    parentWatch->release();
}

// Each case becomes a value feature V<i> and an expression X<i> that compares it. All cases
// therefore load in one description and are checked by the same index.
TEST_F(DescriptionModel, ComparisonsFollowTheConstantsType) {
    struct Case {
        const char* type;
        const char* value;
        const char* op;
        const char* constant;
        int truth; // 1, 0 or -1 for "no value"
    };
    // Per these cases, a constant that a short cannot hold, or a negative one for a ushort, leaves
    // the expression without a value. An in-range constant compares by the feature's own type.
    const Case cases[] = {
        {"long", "5", "EQ", "5", 1},
        {"long", "5", "NEQ", "5", 0},
        {"long", "-2", "GT", "-3", 1},
        {"long", "-3", "GTEQ", "-3", 1},
        {"long", "-4", "LT", "-3", 1},
        {"long", "-3", "LTEQ", "-4", 0},
        {"short", "-2", "GT", "-3", 1},
        {"short", "1", "EQ", "40000", -1},
        {"ushort", "2", "GT", "-3", -1},
        {"ushort", "65535", "GT", "1", 1},
        {"ulong", "4000000000", "GT", "1", 1}, // unsigned, not negative
        {"long", "12", "EQ", "12abc", 1},      // the constant reads like a value text: digits up to the first
                                               // other
        {"bool", "true", "EQ", "TRUE", 1},
        {"bool", "false", "LT", "true", 1},
        {"string", "b", "GT", "a", 1},
        {"string", "B", "LT", "a", 1}, // code-unit order, not case-blind
        {"string", "abc", "GT", "ab", 1},
        {"string", "\xC3\xA9", "GT", "z", 1},
        {"string", "same", "EQ", "same", 1},
        {"string", "Same", "EQ", "same", 0},
        {"bin", "ab", "EQ", "ab", -1},      // binary blocks have no comparable constant
        {"long_array", "1", "EQ", "1", -1}, // nor have arrays
    };
    // The names carry the case index, so the second loop finds X<i> by building the same name.
    std::string features;
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string n = std::to_string(i);
        features +=
            std::string("<V") + n + " type=\"" + cases[i].type + "\" value=\"" + cases[i].value + "\"/>";
        // The path ..\V<n> is relative to the expression: one step up from X<n> reaches the device
        // root, where V<n> sits beside it.
        features += "<X" + n + " type=\"expr\" feature=\"..\\V" + n + "\" op=\"" + cases[i].op +
                    "\" value=\"" + cases[i].constant + "\"/>";
    }
    ASSERT_TRUE(load(features));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].type) + " " + cases[i].value + " " + cases[i].op + " " +
                     cases[i].constant);
        // tvp::toU16 writes the index as UTF-16 digits, so the path matches the name built with
        // std::to_string above.
        std::u16string path = u"X" + tvp::toU16(int64_t(i));
        EXPECT_EQ(truth(path.c_str()), cases[i].truth == -1 ? -1 : cases[i].truth);
    }
}

// "Letter" and "letter" are two separate options, and the option's name is compared exactly. So
// "letterLower" reads 1 only once the lower-case option is selected.
TEST_F(DescriptionModel, OptionListsCompareTheSelectedOptionsName) {
    ASSERT_TRUE(load(R"(<PaperSize type="option_list" value="Letter">
                          <Options><Letter><isLarge type="bool" value="false"/></Letter>
                                   <A3><isLarge type="bool" value="true"/></A3><letter/></Options>
                        </PaperSize>
                        <letterExact type="expr" feature="\PaperSize" op="EQ" value="Letter"/>
                        <letterLower type="expr" feature="\PaperSize" op="EQ" value="letter"/>
                        <large type="expr" feature="\PaperSize" subfeature="isLarge" op="EQ" value="true"/>
                        <badSub type="expr" feature="\PaperSize" subfeature="missing" op="EQ" value="true"/>
                        <notRef type="expr" feature="\PaperSize\Options\A3\isLarge" subfeature="x" op="EQ" value="true"/>)"));
    EXPECT_EQ(truth(u"letterExact"), 1);
    EXPECT_EQ(truth(u"letterLower"), 0);
    // With Letter selected, "large" follows Letter's isLarge child, which is false.
    EXPECT_EQ(truth(u"large"), 0);
    // A sub-feature that the option lacks, or a compared value that is not a reference, gives no value.
    EXPECT_EQ(truth(u"badSub"), -1);
    // notRef compares a bool rather than an option list, so there is no selected option whose
    // sub-feature could be followed.
    EXPECT_EQ(truth(u"notRef"), -1);
    // Selecting A3 turns "letterExact" to 0. It also moves "large" onto A3's isLarge, which is
    // true.
    ASSERT_TRUE(select(u"PaperSize", u"A3"));
    EXPECT_EQ(truth(u"letterExact"), 0);
    EXPECT_EQ(truth(u"large"), 1);
    ASSERT_TRUE(select(u"PaperSize", u"letter"));
    EXPECT_EQ(truth(u"letterLower"), 1);
}

// In "any", a is false and b is true, so the OR is settled before c. In "all", a is true, plain is
// a long and not an expression, and b is false, which settles the AND before c.
TEST_F(DescriptionModel, AndOrCombineChildExpressionsAndStopEarly) {
    // The third child of "any" compares a feature only the host can give; it must not be read.
    ASSERT_TRUE(load(R"(<T type="bool" value="true"/><F type="bool" value="false"/><H type="long" hid="77"/>
                        <empty type="expr" op="AND"/><emptyOr type="expr" op="OR"/>
                        <any type="expr" op="OR">
                          <a type="expr" feature="\F" op="EQ" value="true"/>
                          <b type="expr" feature="\T" op="EQ" value="true"/>
                          <c type="expr" feature="\H" op="EQ" value="1"/>
                        </any>
                        <all type="expr" op="AND">
                          <a type="expr" feature="\T" op="EQ" value="true"/>
                          <plain type="long" value="1"/>
                          <b type="expr" feature="\F" op="EQ" value="true"/>
                          <c type="expr" feature="\H" op="EQ" value="1"/>
                        </all>
                        <withUnreadable type="expr" op="AND">
                          <a type="expr" feature="\T" op="EQ" value="true"/>
                          <u type="expr" feature="\Missing" op="EQ" value="1"/>
                        </withUnreadable>
                        <orUnreadable type="expr" op="OR">
                          <u type="expr" feature="\Missing" op="EQ" value="1"/>
                          <b type="expr" feature="\T" op="EQ" value="true"/>
                        </orUnreadable>)"));
    // Requests made during loading are cleared, so only the reads below are counted. An empty list
    // then shows that neither c was evaluated.
    m_host.clearRequests();
    // An AND and an OR with no children both read 0.
    EXPECT_EQ(truth(u"empty"), 0);
    EXPECT_EQ(truth(u"emptyOr"), 0);
    EXPECT_EQ(truth(u"any"), 1);
    EXPECT_EQ(truth(u"all"), 0);
    EXPECT_TRUE(m_host.requests().empty()) << "a short-circuited child was read";
    // Reading c by itself does ask the host: exactly one request is added, and since the host has
    // no text for 77, the read gives -1.
    EXPECT_EQ(truth(u"any\\c"), -1); // the host does not know 77
    EXPECT_EQ(m_host.requests().size(), 1u);
    // A child without a value counts as false: it neither makes an AND true nor ends an OR.
    EXPECT_EQ(truth(u"withUnreadable"), 0);
    // u has no value and b is true, so the OR still reads 1.
    EXPECT_EQ(truth(u"orUnreadable"), 1);
}

// "both" is (A GTEQ 2) AND ((B LT 0) OR (B GT 5)). With A=1 and B=1 it starts at 0.
TEST_F(DescriptionModel, NestedExpressionsRecomputeUpTheTree) {
    ASSERT_TRUE(load(R"(<A type="long" value="1"/><B type="long" value="1"/>
                        <both type="expr" op="AND">
                          <a type="expr" feature="\A" op="GTEQ" value="2"/>
                          <either type="expr" op="OR">
                            <b type="expr" feature="\B" op="LT" value="0"/>
                            <b2 type="expr" feature="\B" op="GT" value="5"/>
                          </either>
                        </both>)"));
    EXPECT_EQ(truth(u"both"), 0);
    // A=2 makes the first child true, but "either" is still 0, so "both" stays 0.
    ASSERT_TRUE(setLong(u"A", 2));
    EXPECT_EQ(truth(u"both"), 0);
    // B=9 makes b2 true. "either" becomes 1 and "both" recomputes to 1 without being touched
    // directly.
    ASSERT_TRUE(setLong(u"B", 9));
    EXPECT_EQ(truth(u"both\\either"), 1);
    EXPECT_EQ(truth(u"both"), 1);
    // Lowering A to 0 makes the first child false again, and "both" drops back to 0.
    ASSERT_TRUE(setLong(u"A", 0));
    EXPECT_EQ(truth(u"both"), 0);
}

// Operator names are matched exactly. Both "EQUALS" and lower-case "eq" read 0 rather than "no
// value". The constraint c, holding an expression with op XOR, reads 0 too.
TEST_F(DescriptionModel, UnknownOperatorReadsFalse) {
    ASSERT_TRUE(load(R"(<A type="long" value="1"/>
                        <typo type="expr" feature="\A" op="EQUALS" value="1"/>
                        <lower type="expr" feature="\A" op="eq" value="1"/>
                        <c type="constraint"><typo type="expr" op="XOR"/></c>)"));
    auto* typo = dynamic_cast<ExprFeature*>(at(u"typo"));
    ASSERT_TRUE(typo);
    // The parsed operator is kept as kUnknownOp instead of failing the load.
    EXPECT_EQ(typo->op(), ExprFeature::kUnknownOp);
    EXPECT_EQ(truth(u"typo"), 0);
    EXPECT_EQ(truth(u"lower"), 0);
    EXPECT_EQ(truth(u"c"), 0);
    // It depends on nothing, so nothing changes it.
    ASSERT_TRUE(setLong(u"A", 2));
    EXPECT_EQ(truth(u"typo"), 0);
}

// Each expression fails to resolve in a different way: no feature attribute, a path to nothing, a
// path above the root, a grouping element with no value, the expression itself, and p and q
// comparing each other in a loop.
TEST_F(DescriptionModel, ExpressionsThatCannotBeResolvedHaveNoValue) {
    ASSERT_TRUE(load(R"(<A type="long" value="1"/><G/>
                        <noPath type="expr" op="EQ" value="1"/>
                        <missing type="expr" feature="\Nowhere" op="EQ" value="1"/>
                        <aboveRoot type="expr" feature="..\..\A" op="EQ" value="1"/>
                        <grouping type="expr" feature="\G" op="EQ" value="1"/>
                        <self type="expr" feature="." op="EQ" value="true"/>
                        <p type="expr" feature="..\q" op="EQ" value="true"/>
                        <q type="expr" feature="..\p" op="EQ" value="true"/>)"));
    for (const char16_t* path : {u"noPath", u"missing", u"aboveRoot", u"grouping", u"self", u"p", u"q"}) {
        SCOPED_TRACE(tvp::toUtf8(path));
        EXPECT_EQ(truth(path), -1);
    }
}

TEST_F(DescriptionModel, ReleasedComparedFeatureLeavesTheExpressionUnresolved) {
    ASSERT_TRUE(
        load(R"(<G><A type="long" value="1"/></G><one type="expr" feature="\G\A" op="EQ" value="1"/>)"));
    EXPECT_EQ(truth(u"one"), 1);
    Feature* g = at(u"G");
    // removeChildAt(0) removes A, G's only child.
    ASSERT_TRUE(g->removeChildAt(0)); // no transaction: released at once
    // After the removal the expression reads -1 and compared() is null, so it keeps no pointer to
    // the removed feature.
    EXPECT_EQ(truth(u"one"), -1);
    EXPECT_EQ(dynamic_cast<ExprFeature*>(at(u"one"))->compared(), nullptr);
}

TEST_F(DescriptionModel, PathsThroughLaterReferencesResolve) {
    // The expression comes before the reference it compares through in document order.
    ASSERT_TRUE(load(R"(<early type="expr" feature="\Link" op="EQ" value="4"/>
                        <through type="expr" feature="\Link\Inner" op="EQ" value="true"/>
                        <Link type="feature_ref" value="\Target"/>
                        <Target type="long" value="4"><Inner type="bool" value="true"/></Target>)"));
    // "early" compares through Link to Target's value, 4. "through" follows Link and then Target's
    // child Inner.
    EXPECT_EQ(truth(u"early"), 1);
    EXPECT_EQ(truth(u"through"), 1);
    // The change to Target is seen through the reference, so "early" drops to 0.
    ASSERT_TRUE(setLong(u"Target", 3));
    EXPECT_EQ(truth(u"early"), 0);
}

TEST_F(DescriptionModel, HostValuesAreComparedOnceGiven) {
    // The host gives hid 12 the text "300" before loading, so Res reads 300 and fine (Res GTEQ
    // 600) starts at 0.
    m_host.setFeatureText(12, u"300");
    ASSERT_TRUE(
        load(R"(<Res type="ushort" hid="12"/><fine type="expr" feature="\Res" op="GTEQ" value="600"/>)"));
    EXPECT_EQ(truth(u"fine"), 0);
    // The new host text is picked up by refreshing Res. fine is then sent kRelationValueChanged so
    // it recomputes: 1200 GTEQ 600 reads 1.
    m_host.setFeatureText(12, u"1200");
    at(u"Res")->relation(kRelationRefresh, nullptr, -1); // refresh asks the host again
    at(u"fine")->relation(kRelationValueChanged, nullptr, -1);
    EXPECT_EQ(truth(u"fine"), 1);
}

// E0 compares E1, E1 compares E2, and so on; E4999 compares V. That makes a chain 5000 expressions
// long.
TEST_F(DescriptionModel, LongChainsOfExpressionsFailInsteadOfOverflowing) {
    // Each expression compares the next one; the last compares a plain value. Reading the first would
    // evaluate thousands deep.
    std::string features = "<V type=\"bool\" value=\"true\"/>";
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        std::string next = i + 1 < n ? "\\E" + std::to_string(i + 1) : std::string("\\V");
        features +=
            "<E" + std::to_string(i) + " type=\"expr\" feature=\"" + next + "\" op=\"EQ\" value=\"true\"/>";
    }
    ASSERT_TRUE(load(features));
    // Reading the head of the chain gives "no value" instead of recursing 5000 levels. E4999, one
    // step from V, still reads 1.
    EXPECT_EQ(truth(u"E0"), -1);
    EXPECT_EQ(truth(u"E4999"), 1);
}

// The subfeature "s" does not exist under A, yet the copy keeps it as written, along with the
// path, the operator and the constant text.
TEST_F(DescriptionModel, CopiesKeepTheExpressionsDefinition) {
    ASSERT_TRUE(load(
        R"(<A type="long" value="3"/><G><e type="expr" feature="\A" subfeature="s" op="LTEQ" value="4"/></G>)"));
    // copy() returns a new reference that adopt takes over, so the copy is released with the Ref
    // at the end of the test.
    Ref<Feature> copy = Ref<Feature>::adopt(Feature::fromInterface(at(u"G\\e")->copy()));
    auto* e = dynamic_cast<ExprFeature*>(copy.get());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->comparedPath(), u"\\A");
    EXPECT_EQ(e->subfeature(), u"s");
    EXPECT_EQ(e->op(), ExprFeature::kLtEq);
    EXPECT_EQ(e->constantText(), u"4");
}

} // namespace
