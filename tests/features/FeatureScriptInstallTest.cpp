// Installable options through their script object: counting, finding, installing along the chain of
// linked slots, uninstalling, and clearing.
#include <gtest/gtest.h>

#include "tests/features/FeatureScriptFixture.h"

using namespace tavtest;
using namespace tavui;

namespace {

// Builds two linked slots: Slot1 (hid 200) offers A and B and links to Slot2 through
// nextOptionLink, while Slot2 (hid 201) offers B and a C whose isInstallable is false; extraFirst
// is placed inside Slot1 after its link, and secondLink inside Slot2 after its options.
std::string slots(const char* first, const char* second, const char* extraFirst = "", const char* secondLink = "") {
    return std::string(R"(<Units type="installable_option_list">
  <Slot1 type="option_list" hid="200" value=")") + first + R"(">
    <Options>
      <NotInstalled/>
      <A><isInstallable type="bool" value="true"/><optionId type="string" value="ID-A"/></A>
      <B><isInstallable type="bool" value="true"/><optionId type="string" value="ID-B"/></B>
    </Options>
    <nextOptionLink type="feature_ref" value="\Units\Slot2"/>)" + extraFirst + R"(
  </Slot1>
  <Slot2 type="option_list" hid="201" value=")" + second + R"(">
    <Options>
      <NotInstalled/>
      <B><isInstallable type="bool" value="true"/><optionId type="string" value="ID-B"/></B>
      <C><isInstallable type="bool" value="false"/><optionId type="string" value="ID-C"/></C>
    </Options>)" + secondLink + R"(
  </Slot2>
</Units>)";
}

using Installables = FeatureScripts;

TEST_F(Installables, CountsAreOfInstallableOptionsAndOfFilledSlots) {
    ASSERT_TRUE(open(slots("B", "NotInstalled")));
    // Three installable options: A and B of Slot1 plus B of Slot2, with B counted once per slot;
    // NotInstalled and the non-installable C are not counted.
    EXPECT_EQ(eval(u"dev.Units.available"), u"3");
    // Slots are counted, not options: one of the two slots holds something.
    EXPECT_EQ(eval(u"dev.Units.installed"), u"1");
    // getAvailable is 1-based, so index 3 is Slot2's B and index 4 is past the end.
    EXPECT_EQ(eval(u"dev.Units.getAvailable(3).name"), u"B");
    EXPECT_EQ(eval(u"dev.Units.getAvailable(4)"), u"undefined");
    EXPECT_EQ(eval(u"dev.Units.getInstalled(1).name"), u"B");
    EXPECT_EQ(eval(u"dev.Units.getInstalled(2)"), u"undefined");
    EXPECT_EQ(errorCount(), 0u) << errorText();
}

TEST_F(Installables, InstallMovesTheEarlierOptionDownTheChain) {
    ASSERT_TRUE(open(slots("B", "NotInstalled")));
    // Clearing first makes takes() list only the requests made by the install.
    m_host.clearRequests();
    ASSERT_TRUE(run(u"dev.Units.install('ID-A');")) << errorText();
    EXPECT_EQ(textOf(at(u"Units\\Slot1")), u"A");
    EXPECT_EQ(textOf(at(u"Units\\Slot2")), u"B");
    // Both selections went to the host at once (no transaction was open).
    EXPECT_EQ(takes(), u"200,201");
    EXPECT_EQ(eval(u"dev.Units.installed"), u"2");
}

TEST_F(Installables, UninstallMovesTheLaterOptionsUp) {
    ASSERT_TRUE(open(slots("A", "B")));
    ASSERT_TRUE(run(u"dev.Units.uninstall('ID-A');")) << errorText();
    EXPECT_EQ(textOf(at(u"Units\\Slot1")), u"B");
    EXPECT_EQ(textOf(at(u"Units\\Slot2")), u"NotInstalled");
}

TEST_F(Installables, ClearEmptiesFromTheFirstSlotWithoutBidiMark) {
    struct Case {
        const char* extraFirst;
        const char16_t* first;
    };
    // Without a ClearForBidiUpdate child, clear empties Slot1 too; with one present on Slot1 (even
    // holding false), Slot1 keeps its A and only Slot2 is emptied.
    const Case cases[] = {
        {"", u"NotInstalled"},
        {R"(<ClearForBidiUpdate type="bool" value="false"/>)", u"A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraFirst);
        // Each case reloads the model and opens a fresh runner over the newly loaded root.
        ASSERT_TRUE(load(slots("A", "B", c.extraFirst)));
        FeatureScriptRunner runner;
        ASSERT_TRUE(runner.open(m_context, m_root.get(), u"dev"));
        ASSERT_TRUE(runner.run(u"dev.Units.clear();"));
        EXPECT_TRUE(runner.errors().empty());
        EXPECT_EQ(textOf(at(u"Units\\Slot1")), c.first);
        EXPECT_EQ(textOf(at(u"Units\\Slot2")), u"NotInstalled");
    }
}

// Slots linked in a circle would move options round for ever; the walk ends and the script goes on.
TEST_F(Installables, LinksInACircleEnd) {
    // The extra link points Slot2 back at Slot1, closing the chain into a ring.
    ASSERT_TRUE(open(slots("A", "B", "", R"(<nextOptionLink type="feature_ref" value="\Units\Slot1"/>)")));
    // echo runs only if both calls returned, so "done" in the output shows both walks ended.
    ASSERT_TRUE(run(u"dev.Units.install('ID-B'); dev.Units.uninstall('ID-B'); echo('done');")) << errorText();
    EXPECT_EQ(output(), u"done\n");
}

TEST_F(Installables, UnknownOptionIdChangesNothing) {
    ASSERT_TRUE(open(slots("A", "B")));
    ASSERT_TRUE(run(u"dev.Units.install('ID-Z'); dev.Units.uninstall('ID-Z');")) << errorText();
    EXPECT_EQ(textOf(at(u"Units\\Slot1")), u"A");
    EXPECT_EQ(textOf(at(u"Units\\Slot2")), u"B");
    // An option id that is no text is a script error.
    EXPECT_FALSE(run(u"dev.Units.install();"));
}

} // namespace
