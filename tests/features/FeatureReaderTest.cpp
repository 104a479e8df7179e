// The feature description reader: the type table, attributes, view masks, device choice, skipped nodes
// and the parsing-error message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tvp/testing/MessageBoxPolicy.h>
#include <tvp/text.h>
#include <winuser.h>

#include "features/ConstraintFeature.h"
#include "features/DevFeature.h"
#include "features/ExprFeature.h"
#include "features/FeatureRef.h"
#include "features/InstOptListFeature.h"
#include "features/OptListFeature.h"
#include "features/ProcFeature.h"
#include "features/PropertyRef.h"
#include "tests/features/DescriptionFixture.h"
#include "tests/features/FeatureFixture.h"

using namespace tavtest;
using namespace tavui;

namespace {

// Collects the names of a feature's own children in order, from rawChildren, so that whole child
// lists can be compared at once.
std::vector<std::u16string> childNames(Feature* f) {
    std::vector<std::u16string> names;
    for (const Ref<Feature>& child : f->rawChildren()) {
        names.emplace_back(child->name());
    }
    return names;
}

// One element F<i> is loaded per type name and checked for kind, value type and class. The kind is
// read after load has wired the model up.
TEST_F(DescriptionModel, TypeTableSelectsClassKindAndValueType) {
    struct Case {
        const char* type;
        int32_t kind; // what the kind operation answers once wired up
        int32_t valueType;
        bool (*isClass)(Feature*);
    };
    // "plain" matches only the exact Feature class and no subclass, because it compares the typeid
    // of the object itself.
    auto plain = [](Feature* f) { return typeid(*f) == typeid(Feature); };
    // Per the last two cases, a type name that differs only in case, or is not in the table, gives
    // a plain feature with no value type.
    const Case cases[] = {
        {"long", 0, kTavLong, plain},
        {"short", 0, kTavShort, plain},
        {"bool", 0, kTavBool, plain},
        {"string", 0, kTavString, plain},
        {"option_list", 0, kTavFeature,
         [](Feature* f) { return dynamic_cast<OptListFeature*>(f) != nullptr; }},
        {"installable_option_list", 0, kTavNone,
         [](Feature* f) { return dynamic_cast<InstOptListFeature*>(f) != nullptr; }},
        {"feat", 0, kTavFeature, plain},
        {"ulong", 0, kTavULong, plain},
        {"ushort", 0, kTavUShort, plain},
        {"device", 0, kTavNone, [](Feature* f) { return dynamic_cast<DevFeature*>(f) != nullptr; }},
        {"property_ref", 8, kTavNone, [](Feature* f) { return dynamic_cast<PropertyRef*>(f) != nullptr; }},
        {"feature_ref", 7, kTavNone, [](Feature* f) { return dynamic_cast<FeatureRef*>(f) != nullptr; }},
        {"proc", 0, kTavShort, [](Feature* f) { return dynamic_cast<ProcFeature*>(f) != nullptr; }},
        {"constraint", 6, kTavBool,
         [](Feature* f) { return dynamic_cast<ConstraintFeature*>(f) != nullptr; }},
        {"bin", 0, kTavBinary, plain},
        {"long_array", 0, kTavLongArray, plain},
        {"short_array", 0, kTavShortArray, plain},
        {"bool_array", 0, kTavBoolArray, plain},
        {"string_array", 0, kTavStringArray, plain},
        {"feat_array", 0, kTavFeatureArray, plain},
        {"Long", 0, kTavNone, plain}, // names are exact
        {"matrix", 0, kTavNone, plain},
    };
    std::string features;
    for (size_t i = 0; i < std::size(cases); ++i) {
        features += "<F" + std::to_string(i) + " type=\"" + cases[i].type + "\"/>";
    }
    // The expression is checked separately below against kTavExpression and kTavBool, with a path
    // to F0.
    features += "<E type=\"expr\" op=\"EQ\" feature=\"..\\F0\" value=\"1\"/>";
    Feature* root = load(features);
    ASSERT_TRUE(root);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type);
        // ownChild looks only among the root's own children. With this numbering, F12 is the
        // "proc" case.
        Feature* f = root->ownChild(u"F" + tvp::toU16(int64_t(i)));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->kind(), cases[i].kind);
        EXPECT_EQ(f->valueType(), cases[i].valueType);
        EXPECT_TRUE(cases[i].isClass(f));
    }
    Feature* e = root->ownChild(u"E");
    ASSERT_TRUE(dynamic_cast<ExprFeature*>(e));
    EXPECT_EQ(e->kind(), kTavExpression);
    EXPECT_EQ(e->valueType(), kTavBool);
    // A procedure starts at "0"; the expression's "value" is its constant, not an initial text.
    EXPECT_EQ(textOf(root->ownChild(u"F12")), u"0");
    EXPECT_FALSE(e->initialText().has_value());
}

// hid is read from leading digits: "42" gives 42, "12x" gives 12 and "abc" gives 0, while a
// missing hid gives -1. queryprops counts only for the exact text "true".
TEST_F(DescriptionModel, AttributesGiveHidQueryPropsAndInitialText) {
    Feature* root = load(R"(<A hid="42" type="long" value="7"/><B hid="abc"/><C hid="12x"/><D/>
                            <Q queryprops="true"/><R queryprops="True"/>
                            <G><Child type="string" value="x"/></G>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(at(u"A")->hid(), 42);
    EXPECT_EQ(textOf(at(u"A")), u"7");
    EXPECT_EQ(at(u"B")->hid(), 0);
    EXPECT_EQ(at(u"C")->hid(), 12);
    EXPECT_EQ(at(u"D")->hid(), -1);
    EXPECT_TRUE(root->ownChild(u"Q")->queryChildren());
    EXPECT_FALSE(root->ownChild(u"R")->queryChildren());
    // An element without a type groups its children and has no value.
    Feature* g = at(u"G");
    EXPECT_EQ(g->valueType(), kTavNone);
    EXPECT_EQ(childNames(g), std::vector<std::u16string>{u"Child"});
    EXPECT_EQ(textOf(at(u"G\\Child")), u"x");
}

// Text, comments, processing instructions and CDATA are dropped at every level. Only the elements
// A and B become features.
TEST_F(DescriptionModel, NodesThatAreNotElementsAreSkipped) {
    Feature* root = load(R"(text<!-- comment --><?pi data?><A>inner<![CDATA[cdata]]><B/></A>tail)");
    ASSERT_TRUE(root);
    EXPECT_EQ(childNames(root), std::vector<std::u16string>{u"A"});
    EXPECT_EQ(childNames(at(u"A")), std::vector<std::u16string>{u"B"});
}

// bad has a feature attribute but no op. It is left out together with its child, while its sibling
// good and the later After still load.
TEST_F(DescriptionModel, ExpressionWithoutOpShowsTheParsingErrorAndIsLeftOut) {
    Feature* root =
        load(R"(<Rules><bad type="expr" feature="..\X"><inner/></bad><good type="expr" op="OR"/></Rules>
                            <After/>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(childNames(at(u"Rules")), std::vector<std::u16string>{u"good"});
    EXPECT_TRUE(at(u"After"));
    // Exactly one box is recorded: the fixed caption, "Feature: " followed by the element's name,
    // MB_OK, and no owner window.
    std::vector<tvp::MessageBoxCall> calls = tvp::MessageBoxPolicy::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, u"Feature Parsing Error");
    EXPECT_EQ(calls[0].text, u"Feature: bad");
    EXPECT_EQ(calls[0].style, UINT(MB_OK));
    EXPECT_EQ(calls[0].owner, nullptr);
}

// The file holds a non-device element, a DEVICE without an id, and two DEVICE elements with id B.
// The first B is the one built, as a DevFeature named B that holds only OnlyB.
TEST_F(DescriptionModel, OnlyTheNamedDeviceIsBuilt) {
    std::string path = m_dir.write("two.xml", R"(<?xml version="1.0"?>
        <Document><FR id="x"/><DEVICE id="A"><OnlyA/></DEVICE><DEVICE><NoId/></DEVICE>
                  <DEVICE id="B"><OnlyB/></DEVICE><DEVICE id="B"><SecondB/></DEVICE></Document>)");
    Ref<Feature> b = Ref<Feature>::adopt(readFeatures(path.c_str(), u"B", m_context));
    ASSERT_TRUE(b);
    EXPECT_EQ(std::u16string(b->name()), u"B");
    EXPECT_TRUE(dynamic_cast<DevFeature*>(b.get()));
    EXPECT_EQ(childNames(b.get()), std::vector<std::u16string>{u"OnlyB"});
    // Ids are compared exactly.
    EXPECT_FALSE(Ref<Feature>::adopt(readFeatures(path.c_str(), u"b", m_context)));
    // An empty id gives no model either, even though one DEVICE has no id.
    EXPECT_FALSE(Ref<Feature>::adopt(readFeatures(path.c_str(), u"", m_context)));
}

// Each of these documents, and a file that was never written, gives a null root.
TEST_F(DescriptionModel, DocumentsWithoutTheDeviceGiveNoModel) {
    const char* documents[] = {
        "<Document><DEVICE id=\"D\"><A></Document>",              // not well-formed
        "<Other><DEVICE id=\"D\"/></Other>",                      // no "Document"
        "<Document><Inner><DEVICE id=\"D\"/></Inner></Document>", // "DEVICE" not a child of "Document"
        "",
    };
    for (const char* text : documents) {
        SCOPED_TRACE(text);
        // The same file name is rewritten for each case, so every read sees only that case's text.
        std::string path = m_dir.write("bad.xml", text);
        EXPECT_FALSE(Ref<Feature>::adopt(readFeatures(path.c_str(), u"D", m_context)));
    }
    EXPECT_FALSE(Ref<Feature>::adopt(readFeatures(m_dir.file("missing.xml").c_str(), u"D", m_context)));
}

// viewNumbers reads at most four numbers and returns how many it read. It stops at the first text
// that is not a number followed at once by a comma. "*" reads as all bits, "-2" wraps, and a
// number too large for 32 bits reads as all bits.
TEST(FeatureReaderView, NumbersAreReadAsPercentUSeparatedByCommas) {
    struct Case {
        const char16_t* text;
        std::vector<uint32_t> numbers;
    };
    const Case cases[] = {
        {u"4", {4}},
        {u"*,2", {0xFFFFFFFFu, 2}},
        {u"1,2,3,4,5", {1, 2, 3, 4}},
        {u" 7, 8", {7, 8}}, // blanks before a number are skipped
        {u"1 ,2", {1}},     // ... but the comma must follow the number at once
        {u"-2", {0xFFFFFFFEu}},
        {u"1*", {1}}, // "*" is replaced by "-1" as text: "1-1" stops after 1
        {u"abc", {}},
        {u",3", {}},
        {u"+5,x", {5}},
        {u"99999999999", {0xFFFFFFFFu}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tvp::toUtf8(c.text));
        // The array has room for four numbers, the most that any case reads.
        uint32_t numbers[4] = {};
        int n = FeatureReader::viewNumbers(c.text, numbers);
        EXPECT_EQ(std::vector<uint32_t>(numbers, numbers + n), c.numbers);
    }
}

// An element is included when each of its numbers ANDs to nonzero with the mask in the same
// position. For example, "*,2" with masks 1 and 3 gives 1 and 2, so it is included; with masks 1
// and 1, 2 AND 1 is 0, so it is left out.
TEST(FeatureReaderView, ElementsAreIncludedWhenEveryNumberMeetsItsMask) {
    struct Case {
        uint32_t m1, m2;
        const char16_t* view;
        bool included;
    };
    const Case cases[] = {
        {0, 0xFFFFFFFF, u"*,2", false},
        {1, 3, u"*,2", true},
        {1, 1, u"*,2", false},
        {4, 0, u"4", true},
        {3, 0, u"4", false},
        {0, 0, u"garbage", true},
        {0, 0, u"", true},
        {1, 0, u"1,0", false},
        {0, 0, u"0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tvp::toUtf8(c.view));
        // The last two masks are all bits, so only the first two numbers of a view can exclude an
        // element here.
        FeatureReader reader(c.m1, c.m2, 0xFFFFFFFF, 0xFFFFFFFF);
        std::u16string view = c.view;
        EXPECT_EQ(reader.included(&view), c.included);
    }
    // A missing view attribute is included even when every mask is zero.
    FeatureReader reader(0, 0, 0, 0);
    EXPECT_TRUE(reader.included(nullptr));
}

TEST_F(DescriptionModel, ViewMasksComeFromTheHostAndLeaveOutWholeSubtrees) {
    // With mask 1 and mask 2 both set to 1, Service (4 AND 1 is 0) and Finisher (second number 2
    // AND 1 is 0) are left out. Any names only the fourth mask, which keeps all bits.
    m_host.setConfigNumber(kTavConfigViewMask1, 1);
    m_host.setConfigNumber(kTavConfigViewMask2, 1);
    // Kinds 40 and 50 are not answered: those masks stay all bits.
    Feature* root =
        load(R"(<Base view="1"/><Service view="4"><Deep/></Service><Finisher view="*,2"><Bin/></Finisher>
                            <Any view="*,*,*,8"/><Always/>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(childNames(root), (std::vector<std::u16string>{u"Base", u"Any", u"Always"}));
    // Only requests named "Config" are kept. The check expects exactly four, in the order 20, 30,
    // 40, 50.
    std::vector<int32_t> asked;
    for (const auto& request : m_host.requests()) {
        if (request.featureName == u"Config") {
            asked.push_back(request.id);
        }
    }
    EXPECT_EQ(asked, (std::vector<int32_t>{20, 30, 40, 50}));
}

// The masks belong to the device being loaded: a host sees no mask request for a document without it.
TEST_F(DescriptionModel, ViewMasksAreAskedOnlyOnceTheDeviceIsFound) {
    // For each document the requests are cleared first. All four masks, in order, must be asked
    // exactly when the device is found, and none when it is not.
    struct Case {
        const char* document;
        const char16_t* device;
        bool loads;
    };
    const Case cases[] = {
        {"<Document><DEVICE id=\"D\"><A/></DEVICE></Document>", u"D", true},
        {"<Document><DEVICE id=\"D\"/></Document>", u"D", true},
        {"<Document><DEVICE id=\"D\"><A/></DEVICE></Document>", u"E", false},
        {"<Other><DEVICE id=\"D\"/></Other>", u"D", false},
        {"<Document><DEVICE id=\"D\">", u"D", false},
    };
    const std::vector<int32_t> allMasks{kTavConfigViewMask1, kTavConfigViewMask2, kTavConfigViewMask3,
                                        kTavConfigViewMask4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        m_host.clearRequests();
        std::string path = m_dir.write("masks.xml", c.document);
        Ref<Feature> root = Ref<Feature>::adopt(readFeatures(path.c_str(), c.device, m_context));
        EXPECT_EQ(static_cast<bool>(root), c.loads);
        std::vector<int32_t> asked;
        for (const auto& request : m_host.requests()) {
            asked.push_back(request.id);
        }
        EXPECT_EQ(asked, c.loads ? allMasks : std::vector<int32_t>{});
    }
    // A missing file asks the host nothing as well.
    EXPECT_FALSE(Ref<Feature>::adopt(readFeatures(m_dir.file("missing.xml").c_str(), u"D", m_context)));
    EXPECT_TRUE(m_host.requests().empty());
}

TEST_F(DescriptionModel, WithoutContextEveryViewIsIncluded) {
    std::string path = writeDevice(R"(<Service view="4"/><None view="0"/>)");
    // With a null context no masks are asked, so Service with view 4 passes every mask.
    Ref<Feature> root = Ref<Feature>::adopt(readFeatures(path.c_str(), u"D", nullptr));
    ASSERT_TRUE(root);
    // Zero ANDs to zero with every mask, so "0" is left out even with all bits.
    EXPECT_EQ(childNames(root.get()), std::vector<std::u16string>{u"Service"});
}

// Finisher is a device nested in the loaded one. It and its child report the outer root and the
// fixture's context.
TEST_F(DescriptionModel, NestedDeviceReachesTheHostThroughItsTree) {
    m_host.setFeatureText(300, u"5");
    Feature* root = load(R"(<Finisher type="device"><Bins type="ushort" hid="300"/></Finisher>)");
    ASSERT_TRUE(root);
    Feature* finisher = at(u"Finisher");
    EXPECT_EQ(finisher->root(), root);
    EXPECT_EQ(finisher->context(), static_cast<iContext*>(m_context));
    EXPECT_EQ(at(u"Finisher\\Bins")->root(), root);
    // Bins gets hid 300's text from the host through that context, and an absolute path searched
    // from Finisher resolves from the outer root.
    EXPECT_EQ(textOf(at(u"Finisher\\Bins")), u"5");
    EXPECT_EQ(finisher->find(u"\\Finisher\\Bins"), at(u"Finisher\\Bins"));
}

// Ref uses a relative path and View an absolute one. Both resolve after loading: Ref reads Size's
// 3, and View finds Size through Paper.
TEST_F(DescriptionModel, ReferencesResolveAfterLoading) {
    Feature* root = load(R"(<Paper><Size type="long" value="3"/></Paper>
                            <Ref type="feature_ref" value="..\Paper\Size"/>
                            <View type="property_ref" value="\Paper"/>
                            <Lost type="feature_ref" value="\Nowhere"/>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(textOf(root->ownChild(u"Ref")), u"3");
    EXPECT_EQ(root->ownChild(u"View")->find(u"Size"), at(u"Paper\\Size"));
    // Lost points at nothing, yet it still reports kTavFeatureReference as its kind.
    EXPECT_EQ(root->ownChild(u"Lost")->kind(), kTavFeatureReference);
}

} // namespace
