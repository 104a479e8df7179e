// Scripts over a feature model: values of every type read and set through the feature objects, children
// by name, arrays, procedures, constraints and the transaction methods, with the host's requests and the
// script events checked against the order a transaction implies.
#include <gtest/gtest.h>

#include "features/OptListFeature.h"
#include "tests/features/FeatureScriptFixture.h"

using namespace tavtest;
using namespace tavui;

namespace {

const char kDevice[] = R"(
<Layout>
  <Copies type="ushort" value="1" hid="10"/>
  <Scaling type="long" value="100" hid="11"/>
  <Duplex type="bool" value="false" hid="12"/>
  <Title type="string" value="Untitled" hid="13"/>
  <Darkness type="short" value="0" hid="14"/>
  <Pages type="ulong" value="4" hid="15"/>
  <Size type="option_list" value="A4" hid="16">
    <Options>
      <A4><isLarge type="bool" value="false"/></A4>
      <A3><isLarge type="bool" value="true"/></A3>
      <Letter><isLarge type="bool" value="false"/></Letter>
    </Options>
  </Size>
  <Favourite type="feat" value="\Layout\Size\Options\A4"/>
  <Choices type="short_array" value="1,2,4"/>
</Layout>
<Rules>
  <Big type="constraint">
    <large type="expr" feature="\Layout\Size" subfeature="isLarge" op="EQ" value="true"/>
    <many type="expr" feature="\Layout\Copies" op="GT" value="10"/>
  </Big>
</Rules>
<Procs>
  <Calibrate type="proc" hid="40"/>
  <Refused type="proc" hid="41"/>
</Procs>
)";

using Scripts = FeatureScripts;

TEST_F(Scripts, ValuesOfEveryTypeAreReadAndSetOutsideATransaction) {
    ASSERT_TRUE(open(kDevice));
    struct Case {
        const char16_t* feature;
        const char16_t* initial;
        const char16_t* argument;
        const char16_t* after;
        int32_t hid;
    };
    const Case cases[] = {
        {u"Copies", u"1", u"3", u"3", 10},
        {u"Scaling", u"100", u"-25", u"-25", 11},
        {u"Duplex", u"false", u"true", u"true", 12},
        {u"Title", u"Untitled", u"'Report'", u"Report", 13},
        {u"Darkness", u"0", u"-2", u"-2", 14},
        {u"Pages", u"4", u"4000000000", u"4000000000", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tvp::toUtf8(c.feature));
        std::u16string path = u"dev.Layout." + std::u16string(c.feature);
        EXPECT_EQ(eval(path + u".getValue()"), c.initial);
        ASSERT_TRUE(run(path + u".setValue(" + c.argument + u");")) << errorText();
        EXPECT_EQ(eval(path + u".getValue()"), c.after);
        // Without an open level the host takes the value at once.
        EXPECT_EQ(m_host.featureText(c.hid), c.after);
    }
    // An option list answers the option's object and takes another option's object.
    EXPECT_EQ(eval(u"dev.Layout.Size.getValue().name"), u"A4");
    ASSERT_TRUE(run(u"dev.Layout.Size.setValue(dev.Layout.Size.A3);")) << errorText();
    EXPECT_EQ(eval(u"dev.Layout.Size.getValue().name"), u"A3");
    EXPECT_EQ(m_host.featureText(16), u"A3");
    EXPECT_EQ(eval(u"dev.Layout.Favourite.getValue().name"), u"A4");
    ASSERT_TRUE(run(u"dev.Layout.Favourite.setValue(dev.Layout.Size.Letter);")) << errorText();
    EXPECT_EQ(textOf(at(u"Layout\\Favourite")), u"Letter");
    EXPECT_EQ(errorCount(), 0u) << errorText();
}

TEST_F(Scripts, BadArgumentsGiveTheValuesAnswerOrAScriptError) {
    ASSERT_TRUE(open(kDevice));
    // A text that is no number is refused by the value, which keeps its number.
    ASSERT_TRUE(run(u"dev.Layout.Scaling.setValue('many');"));
    EXPECT_EQ(textOf(at(u"Layout\\Scaling")), u"100");
    // A value that raises is a script error with its line and source.
    EXPECT_FALSE(run(u"var a = 1;\ndev.Layout.Choices.setItem(1, 9);", 5));
    ASSERT_EQ(errorCount(), 1u);
    EXPECT_EQ(m_runner.errors()[0].line, 6u);
    EXPECT_EQ(m_runner.errors()[0].source, u"dev.Layout.Choices.setItem(1, 9);");
    // A number is no feature: the option list refuses it and keeps its option.
    ASSERT_TRUE(run(u"var r = dev.Layout.Size.setValue(2);"));
    EXPECT_EQ(textOf(at(u"Layout\\Size")), u"A4");
    // A missing child is a script error, not a crash.
    EXPECT_FALSE(run(u"dev.Layout.Nothing.getValue();"));
    EXPECT_EQ(errorCount(), 2u);
}

TEST_F(Scripts, ChildrenAreFoundByNameIncludingOptionsAndNameId) {
    ASSERT_TRUE(open(kDevice));
    // An option lives under "Options" but is named on the list itself.
    EXPECT_EQ(eval(u"dev.Layout.Size.A3.isLarge.getValue()"), u"true");
    // "nameId" gives a text feature holding the feature's name, made on first use.
    EXPECT_EQ(eval(u"dev.Layout.Copies.nameId.getValue()"), u"Copies");
    EXPECT_NE(at(u"Layout\\Copies\\nameId"), nullptr);
    // The option list is a collection of its options.
    EXPECT_EQ(eval(u"dev.Layout.Size.count"), u"3");
    EXPECT_EQ(eval(u"dev.Layout.Size(2).name"), u"A3");
    ASSERT_TRUE(run(u"var names = []; for (var e = new Enumerator(dev.Layout.Size); !e.atEnd(); e.moveNext())"
                    u" names.push(e.item().name);"));
    EXPECT_EQ(eval(u"names.join()"), u"A4,A3,Letter");
    EXPECT_EQ(errorCount(), 0u) << errorText();
}

TEST_F(Scripts, ArrayElementsByPosition) {
    ASSERT_TRUE(open(kDevice));
    const std::u16string a = u"dev.Layout.Choices";
    EXPECT_EQ(eval(a + u".size()"), u"3");
    struct Read {
        const char16_t* index;
        const char16_t* result;
    };
    for (const Read& r : {Read{u"1", u"1"}, Read{u"3", u"4"}, Read{u"0", u"undefined"}, Read{u"4", u"undefined"}}) {
        EXPECT_EQ(eval(a + u".getItem(" + r.index + u")"), r.result) << tvp::toUtf8(r.index);
    }
    ASSERT_TRUE(run(a + u".setItem(8, 3); " + a + u".addItem(16); " + a + u".insertItem(0, 1); " + a +
                    u".delItem(0, 2);"))
        << errorText();
    EXPECT_EQ(textOf(at(u"Layout\\Choices")), u"0,2,8,16");
    // A value that does not convert adds nothing.
    ASSERT_TRUE(run(a + u".addItem('x');"));
    EXPECT_EQ(textOf(at(u"Layout\\Choices")), u"0,2,8,16");
    // Setting outside the elements raises "Array Overrun", which the script sees as an error.
    EXPECT_FALSE(run(a + u".setItem(1, 9);"));
    EXPECT_FALSE(run(a + u".delItem(0, 7);"));
    EXPECT_EQ(errorCount(), 2u) << errorText();
    EXPECT_EQ(textOf(at(u"Layout\\Choices")), u"0,2,8,16");
}

TEST_F(Scripts, ProceduresAskTheHostAndAnswerTheirResult) {
    ASSERT_TRUE(open(kDevice));
    m_host.setProcedure(u"Calibrate", [](iFeature* procedure) { return procedure->value()->assignShort(42); });
    EXPECT_EQ(eval(u"dev.Procs.Calibrate.execute()"), u"42");
    // The host does not run "Refused": the call answers nothing and raises nothing.
    EXPECT_EQ(eval(u"dev.Procs.Refused.execute()"), u"undefined");
    size_t runs = 0;
    for (const auto& r : m_host.requests()) {
        runs += r.operation == kTavRunProcedure ? 1 : 0;
    }
    EXPECT_EQ(runs, 2u);
    EXPECT_EQ(errorCount(), 0u) << errorText();
}

TEST_F(Scripts, ConstraintItemsAreItsTrueExpressions) {
    ASSERT_TRUE(open(kDevice));
    EXPECT_EQ(eval(u"dev.Rules.Big.count"), u"0");
    ASSERT_TRUE(run(u"dev.Layout.Copies.setValue(20);"));
    EXPECT_EQ(eval(u"dev.Rules.Big.getValue()"), u"true");
    EXPECT_EQ(eval(u"dev.Rules.Big.count"), u"1");
    EXPECT_EQ(eval(u"dev.Rules.Big(1).name"), u"many");
    ASSERT_TRUE(run(u"dev.Layout.Size.setValue(dev.Layout.Size.A3);"));
    EXPECT_EQ(eval(u"dev.Rules.Big.count"), u"2");
    EXPECT_EQ(eval(u"dev.Rules.Big(1).name + dev.Rules.Big(2).name"), u"largemany");
    ASSERT_TRUE(run(u"dev.Layout.Copies.setValue(2); dev.Layout.Size.setValue(dev.Layout.Size.A4);"));
    EXPECT_EQ(eval(u"dev.Rules.Big.count"), u"0");
    EXPECT_EQ(eval(u"dev.Rules.Big.getValue()"), u"false");
}

// One transaction hands every changed feature to the host once, in the order of the tree, whatever
// order the script set them in; an undo hands the restored values over again.
TEST_F(Scripts, TransactionHandsChangesOverInTreeOrder) {
    ASSERT_TRUE(open(kDevice));
    m_host.clearRequests();
    ASSERT_TRUE(run(uR"(
        FeatureContext.openTransaction();
        dev.Layout.Size.setValue(dev.Layout.Size.Letter);
        dev.Layout.Scaling.setValue(50);
        dev.Layout.Copies.setValue(2);
        dev.Layout.Scaling.setValue(75);
    )")) << errorText();
    EXPECT_EQ(takes(), u"");
    EXPECT_EQ(eval(u"FeatureContext.evalTransaction()"), u"true");
    EXPECT_EQ(takes(), u"10,11,16");
    EXPECT_EQ(m_host.featureText(11), u"75");
    EXPECT_EQ(eval(u"FeatureContext.evalTransaction()"), u"true");
    EXPECT_EQ(takes(), u"10,11,16");
    EXPECT_EQ(eval(u"FeatureContext.undoTransaction()"), u"true");
    EXPECT_EQ(takes(), u"10,11,16,10,11,16");
    EXPECT_EQ(m_host.featureText(10), u"1");
    EXPECT_EQ(m_host.featureText(11), u"100");
    EXPECT_EQ(m_host.featureText(16), u"A4");
    ASSERT_TRUE(run(u"FeatureContext.closeTransaction();"));
    EXPECT_EQ(m_context->transactionLevel(), -1);
    EXPECT_EQ(errorCount(), 0u) << errorText();
}

// Script events come in the third phase: after the host took the values and the listening features
// (the constraint) recomputed, and not before the evaluation.
TEST_F(Scripts, EventsFireAfterApplyAndListeners) {
    ASSERT_TRUE(open(kDevice));
    std::u16string hostSawCopies;
    m_host.setProcedure(u"Calibrate", [&](iFeature*) {
        hostSawCopies = m_host.featureText(10).value_or(u"");
        return 0;
    });
    ASSERT_TRUE(run(uR"(
        dev.Layout.Copies.AddEventHandler('onChange', function (source, context, name) {
            dev.Procs.Calibrate.execute();
            echo(name, source.name, context.getOldValue(), context.getNewValue(), dev.Rules.Big.getValue());
        });
        dev.Layout.AddEventHandler('onPropertyUpdate', function (source, context) {
            echo('layout', context.modified, context.getModified(1).name, context.added, context.deleted);
        });
        FeatureContext.openTransaction();
        dev.Layout.Copies.setValue(30);
        dev.Layout.Copies.setValue(40);
        echo('set');
        FeatureContext.evalTransaction();
        echo('again');
        FeatureContext.evalTransaction();
        FeatureContext.closeTransaction();
    )")) << errorText();
    EXPECT_EQ(output(), u"set\nlayout 1 Copies 0 0\nonChange Copies 1 40 true\nagain\n");
    EXPECT_EQ(hostSawCopies, u"40");
}

TEST_F(Scripts, CollectionUpdateReportsDeletedOptions) {
    ASSERT_TRUE(open(kDevice));
    ASSERT_TRUE(run(uR"(
        dev.Layout.Size.AddEventHandler('onCollectionUpdate', function (source, context) {
            echo('options', context.deleted, context.getDeleted(1).name, context.getDeleted(0));
        });
        FeatureContext.openTransaction();
    )")) << errorText();
    Feature* options = at(u"Layout\\Size\\Options");
    ASSERT_TRUE(options->removeChildAt(2));
    // The option stays in the list, not present, until the level closes.
    EXPECT_EQ(eval(u"dev.Layout.Size.count"), u"2");
    ASSERT_TRUE(run(u"FeatureContext.evalTransaction(); FeatureContext.closeTransaction();")) << errorText();
    EXPECT_EQ(output(), u"options 1 Letter undefined\n");
    EXPECT_EQ(options->rawChildren().size(), 2u);
}

// A handler that closes or undoes the transaction it hears of still reads what the event was about,
// and the evaluation it runs in ends cleanly.
TEST_F(Scripts, HandlersMayCloseOrUndoTheTransactionTheyHearOf) {
    ASSERT_TRUE(open(kDevice));
    ASSERT_TRUE(run(uR"(
        var mode = 'close';
        dev.Layout.Scaling.AddEventHandler('onChange', function (source, context) {
            if (mode == 'close') FeatureContext.closeTransaction();
            else FeatureContext.undoTransaction();
            echo(mode, context.getOldValue(), context.getNewValue(), source.getValue());
        });
        dev.Layout.AddEventHandler('onPropertyUpdate', function (source, context) {
            if (mode == 'close') FeatureContext.closeTransaction();
            echo('layout', context.modified, context.getModified(1).name);
        });
        FeatureContext.openTransaction();
        dev.Layout.Scaling.setValue(60);
        FeatureContext.evalTransaction();
    )")) << errorText();
    EXPECT_EQ(m_context->transactionLevel(), -1);
    EXPECT_EQ(output(), u"layout 1 Scaling\n");
    ASSERT_TRUE(run(uR"(
        mode = 'undo';
        FeatureContext.openTransaction();
        dev.Layout.Scaling.setValue(70);
        FeatureContext.evalTransaction();
        FeatureContext.closeTransaction();
    )")) << errorText();
    // The undo inside the handler restores 60 and evaluates again (the parent hears of it a second
    // time); the handler is not called again for the restoring change while it runs.
    EXPECT_EQ(output(), u"layout 1 Scaling\nlayout 1 Scaling\nlayout 1 Scaling\nundo 60 70 60\n");
    EXPECT_EQ(textOf(at(u"Layout\\Scaling")), u"60");
    EXPECT_EQ(m_host.featureText(11), u"60");
    EXPECT_EQ(m_context->transactionLevel(), -1);
}

// A value the host does not take is reported to the script and handed over again later.
TEST_F(Scripts, UntakenValueIsReportedAndRetried) {
    ASSERT_TRUE(open(kDevice));
    ASSERT_TRUE(run(u"FeatureContext.openTransaction(); dev.Layout.Scaling.setValue(55);"));
    m_host.detach();
    EXPECT_EQ(eval(u"FeatureContext.evalTransaction()"), u"false");
    m_host.attach(m_context);
    EXPECT_EQ(eval(u"FeatureContext.evalTransaction()"), u"true");
    EXPECT_EQ(m_host.featureText(11), u"55");
}

// Levels a script leaves open are evaluated and closed when the run ends: nothing the script changed
// is kept from the host.
TEST_F(Scripts, LevelsLeftOpenAreEvaluatedAndClosedAtTheEnd) {
    ASSERT_TRUE(open(kDevice));
    ASSERT_TRUE(run(uR"(
        FeatureContext.openTransaction();
        dev.Layout.Copies.setValue(5);
        FeatureContext.openTransaction();
        dev.Layout.Scaling.setValue(80);
    )"));
    EXPECT_EQ(takes(), u"");
    EXPECT_EQ(m_runner.close(), 2);
    EXPECT_EQ(m_context->transactionLevel(), -1);
    EXPECT_EQ(m_host.featureText(10), u"5");
    EXPECT_EQ(m_host.featureText(11), u"80");
    // Closing with no level of its own open closes nothing of anyone else's.
    m_context->openTransaction();
    EXPECT_EQ(m_runner.close(), 0);
    EXPECT_EQ(m_context->closeTransaction(), -1);
}

} // namespace
