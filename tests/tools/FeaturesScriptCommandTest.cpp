// tavui features --script: a feature script run over a device written for the test, as a driver-UI
// author tries the feature logic of a UI without a window.
#include "harness/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using toolrun::Outcome;

const char kDevice[] = R"(
<Paper>
  <Size type="option_list" value="A4" hid="20">
    <Options>
      <A4><isLarge type="bool" value="false"/></A4>
      <A3><isLarge type="bool" value="true"/></A3>
    </Options>
  </Size>
  <Media type="option_list" value="Plain" hid="21">
    <Options><Plain/><Film/></Options>
  </Media>
</Paper>
<Finishing>
  <Duplex type="bool" value="false" hid="30"/>
  <Copies type="long" value="1" hid="31"/>
</Finishing>
<Rules>
  <NoDuplexOnFilm type="constraint">
    <both type="expr" op="AND">
      <film type="expr" feature="\Paper\Media" op="EQ" value="Film"/>
      <duplex type="expr" feature="\Finishing\Duplex" op="EQ" value="true"/>
    </both>
  </NoDuplexOnFilm>
</Rules>
)";

class FeaturesScript : public ::testing::Test {
protected:
    std::vector<std::string> args(const std::string& script, bool json = true) {
        std::string doc = m_dir.write("ui.xml", std::string("<Document><DEVICE id=\"P\">") + kDevice +
                                                    "</DEVICE></Document>");
        std::vector<std::string> a = {doc, "--device", "P", "--script", m_dir.write("run.js", script)};
        if (json) {
            a.push_back("--json");
        }
        return a;
    }
    Outcome tavui(const std::vector<std::string>& a) { return toolrun::tavui(m_dir, "features", a); }
    json parse(const Outcome& o) {
        json j = json::parse(o.out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << o.out << o.err;
        return j;
    }
    // The host ids of the take-over requests, in order.
    static std::vector<int> takes(const json& j) {
        std::vector<int> ids;
        for (const json& r : j["hostRequests"]) {
            if (r["operation"] == 1) {
                ids.push_back(r["id"]);
            }
        }
        return ids;
    }
    static json valueOf(const json& j, const std::vector<std::string>& names) {
        const json* at = &j["root"];
        for (const std::string& name : names) {
            const json* next = nullptr;
            for (const json& child : (*at)["children"]) {
                if (child["name"] == name) {
                    next = &child;
                }
            }
            if (!next) {
                return json();
            }
            at = next;
        }
        return (*at)["value"];
    }

    harness::TempDir m_dir;
};

// Set in the reverse of the tree's order inside one transaction: the host gets each changed feature
// once, in tree order, at the evaluation; the events come after the values went out and the constraint
// recomputed; an undo hands the restored values over again and tells the handlers, whose context still
// carries the value from before the level as the old one; the constraint reads as the script left it.
TEST_F(FeaturesScript, TransactionOrderEventsAndConstraintTruths) {
    Outcome o = tavui(args(R"(
var paper = P.Paper, finishing = P.Finishing;
finishing.Duplex.AddEventHandler('onChange', function (source, context) {
    echo('Duplex', context.getOldValue(), '->', context.getNewValue(), 'rule', P.Rules.NoDuplexOnFilm.getValue());
});
paper.Media.AddEventHandler('onChange', function (source, context) {
    echo('Media', context.getNewValue().name);
});
FeatureContext.openTransaction();
finishing.Copies.setValue(3);
finishing.Duplex.setValue(true);
paper.Media.setValue(paper.Media.Film);
paper.Size.setValue(paper.Size.A3);
echo('before evaluation');
FeatureContext.evalTransaction();
echo('rule after evaluation', P.Rules.NoDuplexOnFilm.getValue(), P.Rules.NoDuplexOnFilm.count);
FeatureContext.undoTransaction();
FeatureContext.closeTransaction();
finishing.Duplex.setValue(true);
)"));
    ASSERT_EQ(o.status, 0) << o.err;
    json j = parse(o);
    EXPECT_EQ(j["scriptErrors"], json::array());
    EXPECT_EQ(j["scriptOutput"], json::array({"before evaluation", "Media Film", "Duplex false -> true rule true",
                                              "rule after evaluation true 1", "Media Plain",
                                              "Duplex false -> false rule false"}));
    EXPECT_EQ(takes(j), (std::vector<int>{20, 21, 30, 31, 20, 21, 30, 31, 30}));
    EXPECT_EQ(valueOf(j, {"Finishing", "Duplex"}), "true");
    EXPECT_EQ(valueOf(j, {"Paper", "Media"}), "\\Paper\\Media\\Options\\Plain");
    EXPECT_EQ(valueOf(j, {"Rules", "NoDuplexOnFilm"}), "false");
}

TEST_F(FeaturesScript, ScriptErrorsGiveLineAndSourceAndFail) {
    struct Case {
        const char* script;
        int line;
        const char* source;
    };
    const Case cases[] = {
        {"echo('one');\nvar none = null; none.x = 1;\necho('never');\n", 2, "var none = null; none.x = 1;"},
        {"echo('one');\nP.Finishing.Nothing.getValue();\n", 2, "P.Finishing.Nothing.getValue();"},
        {"echo('one');\n\nvar x = ;\n", 3, "var x = ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Outcome o = tavui(args(c.script));
        EXPECT_NE(o.status, 0);
        json j = parse(o);
        ASSERT_EQ(j["scriptErrors"].size(), 1u) << o.out;
        EXPECT_EQ(j["scriptErrors"][0]["line"], c.line);
        EXPECT_EQ(j["scriptErrors"][0]["source"], c.source);
        EXPECT_FALSE(j["scriptErrors"][0]["text"].get<std::string>().empty());
        // The tree and the host requests are still shown.
        EXPECT_EQ(valueOf(j, {"Finishing", "Copies"}), "1");
    }
    // The text form prints the echoed lines on standard output and the error on standard error.
    Outcome text = tavui(args("echo('one');\nP.Finishing.Nothing.getValue();\n", false));
    EXPECT_NE(text.status, 0);
    EXPECT_EQ(text.out.rfind("one\ndevice P of ", 0), 0u) << text.out;
    EXPECT_NE(text.err.find("script error at line 2"), std::string::npos) << text.err;
    EXPECT_NE(text.err.find("P.Finishing.Nothing.getValue();"), std::string::npos) << text.err;
}

TEST_F(FeaturesScript, LevelsLeftOpenAreHandedOverAndReported) {
    Outcome o = tavui(args("FeatureContext.openTransaction();\nP.Finishing.Copies.setValue(7);\n"));
    EXPECT_NE(o.status, 0);
    json j = parse(o);
    EXPECT_EQ(takes(j), std::vector<int>{31});
    ASSERT_EQ(j["scriptErrors"].size(), 1u);
    EXPECT_EQ(j["scriptErrors"][0]["line"], 0);
    EXPECT_NE(j["scriptErrors"][0]["text"].get<std::string>().find("left 1 transaction level"), std::string::npos);
}

TEST_F(FeaturesScript, UnreadableScriptsFail) {
    std::vector<std::string> a = args("");
    a[4] = m_dir.file("missing.js");
    Outcome missing = tavui(a);
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("missing.js"), std::string::npos) << missing.err;
    a[4] = m_dir.write("binary.js", std::string("echo(1);\0\x01\x02", 11));
    Outcome binary = tavui(a);
    EXPECT_NE(binary.status, 0);
    EXPECT_NE(binary.err.find("NUL"), std::string::npos) << binary.err;
    // An empty script is a script that did nothing.
    EXPECT_EQ(tavui(args("")).status, 0);
}

TEST_F(FeaturesScript, SetsComeBeforeTheScript) {
    std::vector<std::string> a = args("echo(P.Finishing.Copies.getValue());");
    a.push_back("--set");
    a.push_back("\\Finishing\\Copies=9");
    Outcome o = tavui(a);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(parse(o)["scriptOutput"], json::array({"9"}));
}

} // namespace
