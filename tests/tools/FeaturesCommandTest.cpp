// tavui features, run as a driver-UI author runs it, on small documents written for each test.
#include "harness/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

using toolrun::Outcome;

class FeaturesCommandTest : public ::testing::Test {
protected:
    // Callers pass the document path and every option themselves, which lets the bad-input cases
    // leave the path or --device out.
    Outcome tavui(const std::vector<std::string>& args) { return toolrun::tavui(m_dir, "features", args); }

    // Writes ui.xml, replacing any earlier one, with one frame and a single DEVICE of the given
    // id, and returns the written path so it can head an argument list. The features text is
    // pasted in unescaped, so it must already be well-formed XML.
    std::string document(const std::string& features, const std::string& id = "P") {
        return m_dir.write("ui.xml",
                           "<?xml version=\"1.0\"?>\n<Document>\n<FR id=\"F\" cls=\"cpsuiFrame\"/>\n"
                           "<DEVICE id=\"" +
                               id + "\">" + features + "</DEVICE>\n</Document>\n");
    }

    // Runs with --json and parses the output; the document must load.
    json run(const std::string& features, std::vector<std::string> extra = {}) {
        // The device is always picked as "P", which matches document()'s default id.
        std::vector<std::string> args = {document(features), "--device", "P", "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        Outcome o = tavui(args);
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value. On failure the test goes on, and its later checks fail on the result.
        EXPECT_EQ(o.status, 0) << o.err;
        // With exceptions off, bad output gives a discarded value instead of a throw. The next
        // line reports it together with the raw text.
        json j = json::parse(o.out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << o.out;
        return j;
    }

    // The node at a path of names below the root.
    static const json* node(const json& root, const std::vector<std::string>& names) {
        // Walks one level per name and takes the first child of that name. An empty path gives the
        // root itself, and any step without a match gives nullptr, so callers can test whether a
        // node is present.
        const json* at = &root;
        for (const std::string& name : names) {
            const json* next = nullptr;
            for (const json& child : (*at)["children"]) {
                if (child["name"] == name) {
                    next = &child;
                    break;
                }
            }
            if (!next) {
                return nullptr;
            }
            at = next;
        }
        return at;
    }

    static json valueAt(const json& doc, const std::vector<std::string>& names) {
        const json* n = node(doc["root"], names);
        // Returns a string marker instead of null, so a missing node cannot pass for a node whose
        // value is null, and the failure message shows it.
        return n ? (*n)["value"] : json("<missing>");
    }

    harness::TempDir m_dir;
};

TEST_F(FeaturesCommandTest, JsonNodesCarryKindHidTypeAndValueText) {
    json doc = run(R"(<Layout>
        <Copies type="ushort" value="3" hid="7"/>
        <Tone type="short" value="-4"/>
        <Name type="string" value="Büro"/>
        <Blob type="bin" value="A"/>
        <Flags type="bool_array" value="true,false"/>
        <Sizes type="long_array" value="1,x,3"/>
        <Size type="option_list" value="A4"><Options><Letter/><A4/></Options></Size>
        <Last type="feat" value="..\Size\Options\Letter"/>
        <Unread type="long" hid="99"/>
        <Rule type="constraint"><e type="expr" feature="\Layout\Copies" op="EQ" value="3"/></Rule>
        <ToRule type="feature_ref" value="..\Rule"/>
        <Broken type="expr" feature="\Nowhere" op="EQ" value="1"/>
        <Run type="proc" hid="12"/>
      </Layout>)");
    // Checks the top-level shape: exactly three keys (device, root and hostRequests). The root is
    // the device node itself, named after the DEVICE id, with hid -1 and no value.
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["device"], "P");
    EXPECT_EQ(doc.size(), 3u);
    EXPECT_TRUE(doc["hostRequests"].is_array());
    const json& root = doc["root"];
    EXPECT_EQ(root["name"], "P");
    EXPECT_EQ(root["kind"], 0);
    EXPECT_EQ(root["hid"], -1);
    EXPECT_EQ(root["valueType"], 0);
    EXPECT_TRUE(root["value"].is_null());
    EXPECT_FALSE(root.contains("error"));

    struct Expect {
        std::string name;
        int kind, hid, valueType;
        json value;
    };
    // Sizes shows how an unreadable array element reads: "1,x,3" becomes "1,0,3". Option-list and
    // feat values come out as absolute paths, so "A4" becomes \Layout\Size\Options\A4, and the
    // relative ..\Size\Options\Letter resolves from Last's parent. Run, a proc with hid 12 and no
    // value attribute, still reads as "0".
    const Expect expects[] = {
        {"Copies", 0, 7, 4, "3"},
        {"Tone", 0, -1, 3, "-4"},
        {"Name", 0, -1, 6, "Büro"},
        {"Blob", 0, -1, 7, "41000000"},
        {"Flags", 0, -1, 14, "true,false"},
        {"Sizes", 0, -1, 10, "1,0,3"},
        {"Size", 0, -1, 8, "\\Layout\\Size\\Options\\A4"},
        {"Last", 0, -1, 8, "\\Layout\\Size\\Options\\Letter"},
        {"Rule", 6, -1, 5, "true"},
        {"ToRule", 6, -1, 0, "true"}, // a resolved reference answers its target's kind and value
        {"Run", 0, 12, 3, "0"},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        const json* n = node(root, {"Layout", e.name});
        ASSERT_TRUE(n);
        EXPECT_EQ((*n)["kind"], e.kind);
        EXPECT_EQ((*n)["hid"], e.hid);
        EXPECT_EQ((*n)["valueType"], e.valueType);
        EXPECT_EQ((*n)["value"], e.value);
        EXPECT_FALSE(n->contains("error"));
        EXPECT_TRUE((*n)["children"].is_array());
    }
    // Neither of these has a usable value. Unread names a hid the host does not know, and Broken
    // compares a feature that does not exist. Each stays in the tree with a null value and error
    // 1.
    for (const char* unreadable : {"Unread", "Broken"}) {
        const json* n = node(root, {"Layout", unreadable});
        ASSERT_TRUE(n);
        EXPECT_TRUE((*n)["value"].is_null());
        EXPECT_EQ((*n)["error"], 1);
    }
    // Broken still reports kind 5 though its comparison failed, while a constraint such as Rule
    // reports kind 6.
    EXPECT_EQ((*node(root, {"Layout", "Broken"}))["kind"], 5);
    // The option list's options are shown under "Options"; the reference shows its target's children.
    EXPECT_TRUE(node(root, {"Layout", "Size", "Options", "Letter"}));
    EXPECT_TRUE(node(root, {"Layout", "ToRule", "e"}));
    // Reading "Unread" asked the host for hid 99, which it does not know.
    bool asked99 = false;
    for (const json& r : doc["hostRequests"]) {
        // Every request must carry an integer id and operation. Asserting this before matching
        // makes a mistyped id fail loudly instead of just not matching.
        ASSERT_TRUE(r["id"].is_number_integer());
        ASSERT_TRUE(r["operation"].is_number_integer());
        asked99 = asked99 || (r["id"] == 99 && r["operation"] == 0);
    }
    EXPECT_TRUE(asked99);
}

TEST_F(FeaturesCommandTest, SettingsGiveViewMasksAndHostValues) {
    std::string settings =
        m_dir.write("settings.json", R"({"config": {"20": 1, "30": 2}, "features": {"5": "42", "6": "B"}})");
    // The view masks are checked against the two config answers (20 gives 1, 30 gives 2). Only "1"
    // and "*,2" are kept, so Service, its child Sub and NoFinisher are gone from the tree. Answer
    // and Pick take their values from the features map by hid.
    json doc = run(
        R"(<Base view="1"/><Service view="4"><Sub/></Service><Finisher view="*,2"/><NoFinisher view="*,1"/>
                      <Answer type="long" hid="5"/>
                      <Pick type="option_list" hid="6"><Options><A/><B/></Options></Pick>)",
        {"--settings", settings});
    std::vector<std::string> names;
    for (const json& child : doc["root"]["children"]) {
        names.push_back(child["name"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Base", "Finisher", "Answer", "Pick"}));
    EXPECT_EQ(valueAt(doc, {"Answer"}), "42");
    // The host answers Pick with an option name ("B"), yet the value is still shown as the
    // option's full path.
    EXPECT_EQ(valueAt(doc, {"Pick"}), "\\Pick\\Options\\B");
    std::vector<std::pair<int, int>> requests;
    for (const json& r : doc["hostRequests"]) {
        requests.emplace_back(r["id"], r["operation"]);
    }
    // Config ids 20, 30, 40 and 50 are asked first, even though 40 and 50 are not in the settings
    // file. Then each hid follows in tree order, all with operation 0.
    std::vector<std::pair<int, int>> expected = {{20, 0}, {30, 0}, {40, 0}, {50, 0}, {5, 0}, {6, 0}};
    EXPECT_EQ(requests, expected);
}

// The comparisons use Size's option names as text. The constraint needs both the selected size's
// isLarge child and the media. At the default Letter and Plain, every rule except afterL is false.
const char kPaperRules[] = R"(<Paper>
      <Size type="option_list" value="Letter" hid="20">
        <Options><Letter><isLarge type="bool" value="false"/></Letter><A3><isLarge type="bool" value="true"/></A3>
                 <Legal><isLarge type="bool" value="false"/></Legal></Options>
      </Size>
      <Media type="option_list" value="Plain" hid="21"><Options><Plain/><Transparency/></Options></Media>
    </Paper>
    <Rules>
      <NoTransparencyOnLarge type="constraint">
        <both type="expr" op="AND">
          <large type="expr" feature="\Paper\Size" subfeature="isLarge" op="EQ" value="true"/>
          <clear type="expr" feature="\Paper\Media" op="EQ" value="Transparency"/>
        </both>
      </NoTransparencyOnLarge>
      <notLetter type="expr" feature="\Paper\Size" op="NEQ" value="Letter"/>
      <afterL type="expr" feature="\Paper\Size" op="GT" value="L"/>
      <upToLegal type="expr" feature="\Paper\Size" op="LTEQ" value="Legal"/>
    </Rules>)";

TEST_F(FeaturesCommandTest, OptionListComparisonsAndConstraintsFlipAfterSet) {
    json before = run(kPaperRules);
    EXPECT_EQ(valueAt(before, {"Rules", "NoTransparencyOnLarge"}), "false");
    EXPECT_EQ(valueAt(before, {"Rules", "notLetter"}), "false");
    EXPECT_EQ(valueAt(before, {"Rules", "afterL"}), "true");     // "Letter" sorts after "L"
    EXPECT_EQ(valueAt(before, {"Rules", "upToLegal"}), "false"); // ... and after "Legal"

    // The second path has no leading backslash and is still taken as the same absolute path. The
    // sets apply in the order given.
    json after = run(kPaperRules, {"--set", "\\Paper\\Size=A3", "--set", "Paper\\Media=Transparency"});
    EXPECT_EQ(valueAt(after, {"Paper", "Size"}), "\\Paper\\Size\\Options\\A3");
    // isLarge is read from under the selected option, so it becomes A3's true once Size is A3.
    EXPECT_EQ(valueAt(after, {"Rules", "NoTransparencyOnLarge", "both", "large"}), "true");
    EXPECT_EQ(valueAt(after, {"Rules", "NoTransparencyOnLarge"}), "true");
    EXPECT_EQ(valueAt(after, {"Rules", "notLetter"}), "true");
    EXPECT_EQ(valueAt(after, {"Rules", "afterL"}), "false"); // "A3" sorts before "L"
    // "A3" also sorts before "Legal", so LTEQ now holds.
    EXPECT_EQ(valueAt(after, {"Rules", "upToLegal"}), "true");
    // The host took over each change, in order.
    std::vector<std::pair<int, int>> takeovers;
    for (const json& r : after["hostRequests"]) {
        // Keeps only operation 1 requests, the take-overs, leaving out the reads made while the
        // tree is shown.
        if (r["operation"] == 1) {
            takeovers.emplace_back(r["id"], r["operation"]);
        }
    }
    // One take-over per --set, in the order given, each under the set feature's hid.
    EXPECT_EQ(takeovers, (std::vector<std::pair<int, int>>{{20, 1}, {21, 1}}));

    // Setting it back flips the constraint again.
    json back = run(kPaperRules, {"--set", "\\Paper\\Size=A3", "--set", "\\Paper\\Media=Transparency",
                                  "--set", "\\Paper\\Size=Legal"});
    // The later --set of Size wins. Legal's isLarge is false, so the AND fails even though Media
    // stays Transparency.
    EXPECT_EQ(valueAt(back, {"Rules", "NoTransparencyOnLarge"}), "false");
    // "Legal" LTEQ "Legal" holds by equality.
    EXPECT_EQ(valueAt(back, {"Rules", "upToLegal"}), "true");
}

TEST_F(FeaturesCommandTest, AndOrStopAtTheFirstDecidingChild) {
    // The tree is shown in document order, each feature's value read as it is shown. A combination that
    // stops early leaves its last child unread until that child is shown, after the marker: the host
    // hears of the marker (hid 1 or 2) before the compared feature (hid 9).
    const char* features = R"(<T type="bool" value="true"/><F type="bool" value="false"/>
        <any type="expr" op="OR">
          <t type="expr" feature="\T" op="EQ" value="true"/>
          <marker type="long" hid="1"/>
          <late type="expr" feature="\Late" op="EQ" value="1"/>
        </any>
        <all type="expr" op="AND">
          <f type="expr" feature="\T" op="EQ" value="false"/>
          <marker type="long" hid="2"/>
          <late type="expr" feature="\Late" op="EQ" value="1"/>
        </all>
        <Late type="long" hid="9"/>)";
    json doc = run(features);
    EXPECT_EQ(valueAt(doc, {"any"}), "true");
    EXPECT_EQ(valueAt(doc, {"all"}), "false");
    std::vector<int> order;
    for (const json& r : doc["hostRequests"]) {
        // Drops the config ids that appear on every run (see the settings test), keeping only
        // reads caused by this tree.
        if (r["operation"] == 0 && r["id"] != 20 && r["id"] != 30 && r["id"] != 40 && r["id"] != 50) {
            order.push_back(r["id"]);
        }
    }
    // Trace: any's t is true, so OR stops; marker (1) is read, then late reads 9, each only when
    // shown. all's f is false, so AND stops, giving 2 and then 9. The final 9 is Late itself,
    // shown after both.
    EXPECT_EQ(order, (std::vector<int>{1, 9, 2, 9, 9}));
}

TEST_F(FeaturesCommandTest, TextOutputShowsTruthsAndRequests) {
    // Uses the same sets as the JSON test but without --json, so the plain text form is checked.
    Outcome o = tavui({document(kPaperRules), "--device", "P", "--set", "\\Paper\\Size=A3", "--set",
                       "\\Paper\\Media=Transparency"});
    ASSERT_EQ(o.status, 0) << o.err;
    // Text line layout: name, type attribute in parentheses, kind, hid, value type number with its
    // name, and the value. A true constraint also names the child that triggered it.
    EXPECT_NE(
        o.out.find(
            "NoTransparencyOnLarge (constraint)  kind 6  hid -1  type 5 bool  = true  [TRIGGERED by both]"),
        std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("Size (option_list)  kind 0  hid 20  type 8 feat  = \\Paper\\Size\\Options\\A3"),
              std::string::npos);
    // In text form the request list names the operation and the feature beside the id.
    EXPECT_NE(o.out.find("id 20  operation 1 (take over value)  Size"), std::string::npos);
    EXPECT_TRUE(o.err.empty()) << o.err;
}

TEST_F(FeaturesCommandTest, ParseErrorsGoToStandardError) {
    // noOp has a feature but no op, plus a child.
    Outcome o = tavui({document(R"(<Rules><noOp type="expr" feature="\X"><kid/></noOp><ok/></Rules>)"),
                       "--device", "P", "--json"});
    // A parse error does not fail the run: the status stays 0, the message goes to standard error,
    // and the feature is left out of the tree.
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("Feature Parsing Error: Feature: noOp"), std::string::npos) << o.err;
    // This parse throws, so output that is not JSON ends the test with an exception.
    json doc = json::parse(o.out);
    const json* rules = node(doc["root"], {"Rules"});
    ASSERT_TRUE(rules);
    ASSERT_EQ((*rules)["children"].size(), 1u);
    EXPECT_EQ((*rules)["children"][0]["name"], "ok");
}

TEST_F(FeaturesCommandTest, BadInputFailsWithAReason) {
    std::string doc = document("<A type=\"ushort\" value=\"1\"/><G/>");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 2 marks a malformed command line and status 1 marks input that was read but refused.
    // The reason is always on standard error and nothing is on standard output. 70000 is above the
    // ushort maximum of 65535, and G has no type, so it has no value to set.
    const Case cases[] = {
        {{doc, "--device", "Other"}, 1, "\"DEVICE\" with id \"Other\""},
        {{doc}, 2, "no --device"},
        {{"--device", "P"}, 2, "no UI document"},
        {{doc, "--device", "P", "--bogus"}, 2, "unknown or incomplete option --bogus"},
        {{doc, "--device", "P", "--set", "A"}, 2, "--set needs PATH=TEXT"},
        {{doc, "--device", "P", "--set", "\\Missing=1"}, 1, "no feature at this path"},
        {{doc, "--device", "P", "--set", "\\A=70000"}, 1, "is not a value of type ushort"},
        {{doc, "--device", "P", "--set", "\\G=1"}, 1, "the feature has no value"},
        {{m_dir.file("none.xml"), "--device", "P"}, 1, "Unable to load XML document"},
        {{doc, "--device", "P", "--settings", m_dir.file("none.json")}, 1, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Outcome o = tavui(c.args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

TEST_F(FeaturesCommandTest, ReferenceCyclesAndDeepRefsEnd) {
    // Back points to its own ancestor Top, Self to itself, and View is a property_ref to Top. The
    // run finishing at all shows the tool stops following them.
    json doc = run(R"(<Top><Back type="feature_ref" value="\Top"/><Self type="feature_ref" value="."/>
                      <View type="property_ref" value="\Top"/></Top>)");
    const json* back = node(doc["root"], {"Top", "Back"});
    ASSERT_TRUE(back);
    EXPECT_TRUE((*back)["children"].empty()); // the reference leads back to "Top", which is being shown
    EXPECT_EQ((*node(doc["root"], {"Top", "Self"}))["kind"], 7); // unresolved
}

} // namespace
