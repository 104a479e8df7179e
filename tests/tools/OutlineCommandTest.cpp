// tavui outline on documents written for each test.
#include "harness/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

namespace {

// The device has three features: A and B at the top, with C nested in B. That gives the expected
// "3 features, 2 at the top".
const char kDocument[] = R"(<?xml version="1.0"?>
<Document>
  <FR id="Main" cls="cpsuiFrame">
    <PN id="pn" cls="SimplePane">
      <PL id="pg" cls="cpsuiPropPage">
        <WG id="cb" cls="CmsComboBox"/>
        <WG id="ok" cls="CmsButton"/>
      </PL>
    </PN>
  </FR>
  <DEVICE id="P"><A type="long">1</A><B type="string"><C type="bool"/></B></DEVICE>
</Document>
)";

TEST(OutlineCommand, ShowsTheNestingOfFramesPanesPanelsWidgetsAndDevices) {
    harness::TempDir dir;
    toolrun::Outcome o = toolrun::tavui(dir, "outline", {dir.write("ui.xml", kDocument)});
    ASSERT_EQ(o.status, 0) << o.err;
    // Each line shows the element tag, id and class in brackets, indented two spaces per nesting
    // level.
    const char* expectedInOrder[] = {"  FR Main [cpsuiFrame]\n", "    PN pn [SimplePane]\n",
                                     "      PL pg [cpsuiPropPage]\n", "        WG cb [CmsComboBox]\n",
                                     "        WG ok [CmsButton]\n", "  DEVICE P: 3 features, 2 at the top\n"};
    // Each search starts where the previous line was found, so the lines must appear in this
    // order, though other output may sit between them.
    size_t at = 0;
    for (const char* line : expectedInOrder) {
        size_t found = o.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << o.out;
        at = found;
    }
    // Menus and menu items count zero because the document has none.
    EXPECT_NE(o.out.find("frames 1, menus 0, menu items 0, panes 1, panels 1, widgets 2, devices 1, features 3"),
              std::string::npos)
        << o.out;
}

TEST(OutlineCommand, BadDocumentsGiveTheEngineTextAndFail) {
    harness::TempDir dir;
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"not well-formed", dir.write("bad.xml", "<Document><FR")},
        {"missing", dir.file("absent.xml")},
        {"not a regular file", dir.path()},
    };
    for (const Case& c : cases) {
        toolrun::Outcome o = toolrun::tavui(dir, "outline", {c.path});
        EXPECT_NE(o.status, 0) << c.name;
        EXPECT_NE(o.err.find("Unable to load XML document"), std::string::npos) << c.name << ": " << o.err;
        EXPECT_TRUE(o.out.empty()) << c.name << ": " << o.out;
    }
}

// The reason comes with the engine's text, on one line that names the file, as every command gives it.
TEST(OutlineCommand, ALoadFailureSaysWhy) {
    harness::TempDir dir;
    std::string deep;
    // Builds 300 nested elements, past the 256-level limit named in the expected reason.
    for (int i = 0; i < 300; ++i) {
        deep += "<a>";
    }
    const std::string deepPath = dir.write("deep.xml", "<Document>" + deep + "</Document>");
    const std::string badPath = dir.write("bad.xml", "<Document><FR");
    const std::pair<std::string, std::string> cases[] = {
        {deepPath, deepPath + ": refused: elements nested deeper than 256 levels"},
        {badPath, badPath + ": line 1: "},
        {dir.file("absent.xml"), dir.file("absent.xml") + ": No such file or directory"},
        {dir.path(), dir.path() + ": not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        toolrun::Outcome o = toolrun::tavui(dir, "outline", {path});
        EXPECT_EQ(o.status, 1);
        // rfind at position 0 checks that standard error begins with the command prefix followed
        // by the reason.
        EXPECT_EQ(o.err.rfind("tavui outline: Unable to load XML document: " + reason, 0), 0u) << o.err;
        // The features command must refuse each file with the same reason. Here only containment
        // is checked.
        toolrun::Outcome features = toolrun::tavui(dir, "features", {path, "--device", "P"});
        EXPECT_EQ(features.status, 1);
        EXPECT_NE(features.err.find("tavui features: Unable to load XML document: " + reason), std::string::npos)
            << features.err;
    }
}

// A document type declaration is part of an ordinary prologue, not a node to complain about.
TEST(OutlineCommand, ADoctypeLineIsPassedOverQuietly) {
    harness::TempDir dir;
    // The prologue holds a declaration, a DOCTYPE and a comment before the root. Status 0 and an
    // empty standard error show that none of them is reported.
    toolrun::Outcome o = toolrun::tavui(
        dir, "outline",
        {dir.write("ui.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE Document>\n<!-- c -->\n<Document><FR id=\"M\" "
                             "cls=\"cpsuiFrame\"/></Document>\n")});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_NE(o.out.find("  FR M [cpsuiFrame]\n"), std::string::npos) << o.out;
}

TEST(OutlineCommand, TheBundledSampleLoads) {
    harness::TempDir dir;
    // TAVUI_SOURCE_DIR is a string macro joined with the literal at compile time.
    toolrun::Outcome o = toolrun::tavui(dir, "outline", {TAVUI_SOURCE_DIR "/samples/ui.xml"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("DEVICE SampleLaser"), std::string::npos) << o.out;
}

} // namespace
