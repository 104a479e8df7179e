// Typed values and value arrays: text forms, the owner protocol, typed payloads, arrays, comparison
// and the script parameter channel.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <tvp/codepage.h>
#include <tvp/text.h>
#include <winerror.h>

#include "features/Feature.h"
#include "features/FeatureFactory.h"
#include "features/Ref.h"
#include "features/Value.h"
#include "features/ValueArray.h"
#include "features/ValueFactory.h"
#include "script/IxsParameters.h"
#include "tests/features/FeatureFixture.h"

#include <oleauto.h>

using namespace tavui;

using tavtest::make;
using tavtest::textOf;

namespace {

// An owner that records its notifications and answers them as told.
class OwnerProbe : public Feature {
public:
    // Builds a feature named Probe whose value has the given type, so value() or valueArray() hand
    // out a value that reports to this probe through notify.
    explicit OwnerProbe(int32_t valueType) : Feature(u"Probe", valueType, nullptr) {}
    // Records each notice in arrival order. It returns the test's preset answer for that notice if
    // there is one, and the hostApply flag is ignored.
    int32_t notify(OwnerNotice notice, void* data, bool hostApply) override {
        codes.push_back(notice);
        auto it = answers.find(notice);
        if (it != answers.end()) {
            return it->second;
        }
        // With no preset answer, a data request is answered 1 and every other notice 0. An unset
        // read therefore fails unless a test sets an answer.
        return notice == kNoticeNeedData ? 1 : 0;
    }
    std::vector<OwnerNotice> codes;
    // Answers keyed by notice. A key that is present, even with 0, overrides the default above.
    std::map<OwnerNotice, int32_t> answers;
};

struct ParseCase {
    int32_t type;
    const char16_t* text;
    int32_t result;
    const char16_t* expected; // text form after parsing, or null when the value stays unset
};

// Each case parses text into a fresh value of one type. A result of 1 means the text was refused
// and the value stays unset. Short refuses "32768" but takes "-32768", and unsigned short refuses
// "-1". Long keeps the leading digits of "-12abc" as -12 and turns "x" into 0 without refusing.
// Bool takes "true" in any letter case and turns any other word into false.
TEST(ValueText, ParsesEachTypeOrRefuses) {
    const ParseCase cases[] = {
        {kTavShort, u"70000", 1, nullptr},
        {kTavShort, u"-32768", 0, u"-32768"},
        {kTavShort, u"32768", 1, nullptr},
        {kTavLong, u"70000", 0, u"70000"},
        {kTavLong, u"-12abc", 0, u"-12"},
        {kTavLong, u"x", 0, u"0"},
        {kTavUShort, u"65535", 0, u"65535"},
        {kTavUShort, u"65536", 1, nullptr},
        {kTavUShort, u"-1", 1, nullptr},
        {kTavULong, u"4294967295", 0, u"4294967295"},
        {kTavBool, u"TRUE", 0, u"true"},
        {kTavBool, u"True", 0, u"true"},
        {kTavBool, u"yes", 0, u"false"},
        {kTavString, u"A4 paper", 0, u"A4 paper"},
        {kTavString, u"", 0, u""},
        {kTavLong64, u"-5000000000", 0, u"-5000000000"},
        {kTavULong64, u"5000000000", 0, u"5000000000"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(tvp::toUtf8(c.text)) + " as type " + std::to_string(c.type));
        Ref<Feature> f = make(u"F", kTavPlain, c.type);
        iValue* v = f->value();
        ASSERT_NE(v, nullptr);
        // The result code and the set state are checked separately. A result of 0 always leaves
        // the value set in these cases, even when the text had no digits.
        EXPECT_EQ(v->parse(c.text), c.result);
        EXPECT_EQ(v->isSet(), c.expected != nullptr);
        if (c.expected) {
            // textOf reads the stored value back in its text form. That form can differ from the
            // input: "TRUE" comes back as "true".
            EXPECT_EQ(textOf(f.get()), c.expected);
        }
    }
}

// Binary parse stores the UTF-16 code units of the text plus the terminating zero unit. "AB" gives
// 3 units of 2 bytes, hence 6 bytes.
TEST(ValueText, BinaryHoldsTheCodeUnitsAndTheTerminator) {
    Ref<Feature> f = make(u"F", kTavPlain, kTavBinary);
    ASSERT_EQ(f->value()->parse(u"AB"), 0);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(f->value()->asBinary(&data, &length), 0);
    ASSERT_EQ(length, 6u);
    // Comparing 6 bytes against the literal also checks the stored terminator, not just the two
    // characters.
    EXPECT_EQ(std::memcmp(data, u"AB", 6), 0);
}

// The narrow form is produced at read time from the code page in force. The same first character
// is therefore expected to give different bytes inside and outside the ScopedCodePage block.
TEST(ValueText, NarrowTextFollowsTheSystemCodePage) {
    Ref<Feature> f = make(u"F", kTavPlain, kTavString);
    ASSERT_EQ(f->value()->parse(u"\u0416x"), 0);
    const char* narrow = nullptr;
    ASSERT_EQ(f->value()->asNarrowText(&narrow), 0);
    EXPECT_STREQ(narrow, "\xD0\x96x");
    {
        tvp::ScopedCodePage cyrillic(1251);
        f->value()->parse(u"\u0416y");
        ASSERT_EQ(f->value()->asNarrowText(&narrow), 0);
        EXPECT_STREQ(narrow, "\xC6y");
    }
    // An empty text still yields a non-null, empty narrow string. EXPECT_STREQ would fail on a
    // null pointer.
    ASSERT_EQ(f->value()->parse(u""), 0);
    ASSERT_EQ(f->value()->asNarrowText(&narrow), 0);
    EXPECT_STREQ(narrow, "");
}

// Reading an unset value sends one data request to the owner. A nonzero answer is returned
// unchanged as the read's result, and the output argument keeps its prior 42.
TEST(ValueOwner, UnsetReadAsksOnceAndReturnsTheOwnersAnswer) {
    Ref<OwnerProbe> owner = Ref<OwnerProbe>::adopt(new OwnerProbe(kTavLong));
    owner->answers[kNoticeNeedData] = 7;
    int32_t out = 42;
    EXPECT_EQ(owner->value()->asLong(&out), 7);
    EXPECT_EQ(out, 42);
    EXPECT_EQ(owner->codes, std::vector<OwnerNotice>{kNoticeNeedData});

    // An owner that answers 0 without supplying anything leaves the read failing.
    owner->codes.clear();
    owner->answers[kNoticeNeedData] = 0;
    // Here the owner answers 0 but sets nothing, and the read reports 1. Only one request is sent,
    // so the value does not retry.
    EXPECT_EQ(owner->value()->asLong(&out), 1);
    EXPECT_EQ(owner->codes, std::vector<OwnerNotice>{kNoticeNeedData});
}

// A normal assign tells the owner before and after the change. setSilent returns the previous
// flag, false and then true here, and silent assigns send no notices.
TEST(ValueOwner, SetterTellsBeforeAndAfterUnlessSilent) {
    Ref<OwnerProbe> owner = Ref<OwnerProbe>::adopt(new OwnerProbe(kTavLong));
    iValue* v = owner->value();
    EXPECT_EQ(v->assignLong(5), 0);
    EXPECT_EQ(owner->codes, (std::vector<OwnerNotice>{kNoticeBeforeChange, kNoticeAfterChange}));

    owner->codes.clear();
    EXPECT_FALSE(v->setSilent(true));
    EXPECT_EQ(v->assignLong(6), 0);
    EXPECT_TRUE(owner->codes.empty());
    EXPECT_TRUE(v->setSilent(false));

    // A nonzero answer to the before-change notice vetoes the assign. assignLong returns that
    // answer (9), and the value keeps 6 from the silent assign.
    owner->answers[kNoticeBeforeChange] = 9;
    EXPECT_EQ(v->assignLong(8), 9);
    int32_t out = 0;
    EXPECT_EQ(v->asLong(&out), 0);
    EXPECT_EQ(out, 6);
}

// Parsing writes the value without any owner notice, unlike the assign calls.
TEST(ValueOwner, ParseDoesNotNotify) {
    Ref<OwnerProbe> owner = Ref<OwnerProbe>::adopt(new OwnerProbe(kTavString));
    EXPECT_EQ(owner->value()->parse(u"x"), 0);
    EXPECT_TRUE(owner->codes.empty());
}

// assignTyped with a type code other than the value's own throws TavTextException with the text
// "Invalid Type". It stores nothing, so the value is still unset. With the matching code, the
// payload's long is stored.
TEST(ValueTyped, AssignTypedChecksTheCode) {
    Ref<Feature> f = make(u"F", kTavPlain, kTavLong);
    TypedValue::Payload p{};
    p.l = 12;
    try {
        f->value()->assignTyped(&p, kTavULong);
        FAIL() << "no exception";
    } catch (const TavTextException& e) {
        EXPECT_STREQ(e.text(), "Invalid Type");
    }
    EXPECT_FALSE(f->value()->isSet());
    EXPECT_EQ(f->value()->assignTyped(&p, kTavLong), 0);
    EXPECT_EQ(textOf(f.get()), u"12");
}

// For each scalar type, typed() fills a TypedValue tagged with reportedCodeOf(type), and setTyped
// on a second feature of the same type reproduces the text. setTyped refuses a TypedValue whose
// tag names another type.
TEST(ValueTyped, RoundTripThroughTheFeatureForEachScalarType) {
    struct Case {
        int32_t type;
        const char16_t* text;
    };
    const Case cases[] = {{kTavLong, u"-7"},  {kTavULong, u"7"},   {kTavShort, u"-3"},
                          {kTavUShort, u"3"}, {kTavBool, u"true"}, {kTavString, u"Letter"},
                          {kTavLong64, u"9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Ref<Feature> from = make(u"A", kTavPlain, c.type);
        Ref<Feature> to = make(u"B", kTavPlain, c.type);
        ASSERT_EQ(from->value()->parse(c.text), 0);
        TypedValue t{};
        ASSERT_TRUE(from->typed(&t));
        EXPECT_EQ(t.type, reportedCodeOf(c.type));
        EXPECT_TRUE(to->setTyped(&t));
        EXPECT_EQ(textOf(to.get()), c.text);
        TypedValue wrong = t;
        // Any mismatching tag will do. String is swapped for long, and every other type is swapped
        // for string.
        wrong.type = c.type == kTavString ? kTavLong : kTavString;
        EXPECT_FALSE(to->setTyped(&wrong));
    }
}

// A string value answers 1 to long and bool operations and to acceptsLong. It still accepts text.
// The failed assign leaves it unset.
TEST(ValueTyped, UnsupportedOperationsAnswerOne) {
    Ref<Feature> f = make(u"F", kTavPlain, kTavString);
    iValue* v = f->value();
    bool b = false;
    EXPECT_EQ(v->assignLong(1), 1);
    EXPECT_EQ(v->asBool(&b), 1);
    EXPECT_EQ(v->acceptsLong(1), 1);
    EXPECT_EQ(v->acceptsText(u"x"), 0);
    EXPECT_FALSE(v->isSet());
    // A feature made without a value type gets a value reporting kTavNone that refuses any parse.
    Ref<Feature> none = make(u"N");
    EXPECT_EQ(none->value()->type(), kTavNone);
    EXPECT_EQ(none->value()->parse(u"1"), 1);
}

// makeValue with a null owner maps each code to the type the value reports and to whether it is an
// array. Codes 10 to 17 make arrays. Code 9 reports as 8, codes 18 and 19 report as 2, and codes
// 20 and -4 fall back to 0.
TEST(ValueFactory, MakesTheClassOfEachCode) {
    struct Case {
        int32_t code;
        int32_t reported;
        bool array;
    };
    const Case cases[] = {{0, 0, false},  {1, 1, false}, {2, 2, false}, {3, 3, false},  {4, 4, false},
                          {5, 5, false},  {6, 6, false}, {7, 7, false}, {8, 8, false},  {9, 8, false},
                          {10, 1, true},  {11, 2, true}, {12, 3, true}, {13, 4, true},  {14, 5, true},
                          {15, 6, true},  {16, 8, true}, {17, 9, true}, {18, 2, false}, {19, 2, false},
                          {20, 0, false}, {-4, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        iValueBase* v = makeValue(c.code, nullptr);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type(), c.reported);
        EXPECT_EQ(dynamic_cast<iValueArray*>(v) != nullptr, c.array);
        EXPECT_FALSE(v->isSet());
        // Values made directly by the factory are released with destroy(), not through a Ref.
        v->destroy();
    }
}

// clone copies the current data into a new value for the given owner. Parsing "two" into the
// source afterwards leaves the copy at "one".
TEST(ValueFactory, CloneCopiesTheDataForAnotherOwner) {
    Ref<Feature> a = make(u"A", kTavPlain, kTavString);
    Ref<Feature> b = make(u"B", kTavPlain, kTavString);
    a->value()->parse(u"one");
    iValueBase* copy = a->value()->clone(b.get());
    a->value()->parse(u"two");
    const char16_t* text = nullptr;
    ASSERT_EQ(static_cast<iValue*>(copy)->asText(&text), 0);
    EXPECT_EQ(std::u16string(text), u"one");
    copy->destroy();
}

// sameTyped compares a value against a type code and a payload. A differing code fails even when
// the number matches. Text comparison is case-sensitive, and binary compares length and bytes.
TEST(ValueCompare, SameTypedComparesByType) {
    Ref<Feature> n = make(u"N", kTavPlain, kTavLong);
    Ref<Feature> s = make(u"S", kTavPlain, kTavString);
    Ref<Feature> bin = make(u"B", kTavPlain, kTavBinary);
    n->value()->parse(u"5");
    s->value()->parse(u"Letter");
    bin->value()->parse(u"AB");
    TypedValue::Payload p{};
    p.l = 5;
    EXPECT_TRUE(sameTyped(n->value(), kTavLong, p));
    EXPECT_FALSE(sameTyped(n->value(), kTavULong, p));
    p.l = 6;
    EXPECT_FALSE(sameTyped(n->value(), kTavLong, p));
    p.text = u"Letter";
    EXPECT_TRUE(sameTyped(s->value(), kTavString, p));
    p.text = u"letter";
    EXPECT_FALSE(sameTyped(s->value(), kTavString, p));
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    bin->value()->asBinary(&data, &length);
    // The bytes are copied into a separate buffer. The match at the next check is therefore by
    // content, not by pointer.
    std::vector<uint8_t> same(data, data + length);
    p.bin.data = same.data();
    p.bin.length = length;
    EXPECT_TRUE(sameTyped(bin->value(), kTavBinary, p));
    p.bin.length = length - 1;
    EXPECT_FALSE(sameTyped(bin->value(), kTavBinary, p));
}

// ---- arrays

std::vector<std::u16string> elements(iValueArray* array) {
    // Renders each array element as text from its raw payload. Strings are used as they are,
    // shorts go through the s member, and every other element type through l.
    std::vector<std::u16string> out;
    uint32_t count = 0;
    EXPECT_EQ(array->elementCount(&count), 0);
    for (uint32_t i = 0; i < count; ++i) {
        iValue* e = nullptr;
        array->elementAt(&e, i);
        Ref<Feature> holder = make(u"H", kTavPlain, e->type() == kTavString ? kTavString : kTavLong);
        TypedValue::Payload p{};
        e->asRaw(&p);
        if (e->type() == kTavString) {
            out.emplace_back(p.text);
        } else if (e->type() == kTavShort) {
            out.push_back(tvp::toU16(p.s));
        } else {
            out.push_back(tvp::toU16(p.l));
        }
    }
    return out;
}

// Array parse splits on commas. A long part that does not parse becomes 0, as with scalars, while
// a short part out of range is dropped: "1,99999,3" leaves two elements. In string arrays "/,"
// stands for a literal comma, and the text form writes the escape back.
TEST(ValueArrays, TextFormKeepsThePartsThatParse) {
    Ref<Feature> longs = make(u"L", kTavPlain, kTavLongArray);
    EXPECT_EQ(longs->valueArray()->parse(u"1,2,x,4"), 0);
    EXPECT_EQ(elements(longs->valueArray()), (std::vector<std::u16string>{u"1", u"2", u"0", u"4"}));

    Ref<Feature> shorts = make(u"S", kTavPlain, kTavShortArray);
    EXPECT_EQ(shorts->valueArray()->parse(u"1,99999,3"), 0);
    EXPECT_EQ(elements(shorts->valueArray()), (std::vector<std::u16string>{u"1", u"3"}));

    Ref<Feature> texts = make(u"T", kTavPlain, kTavStringArray);
    EXPECT_EQ(texts->valueArray()->parse(u"a/,b,c"), 0);
    EXPECT_EQ(elements(texts->valueArray()), (std::vector<std::u16string>{u"a,b", u"c"}));
    EXPECT_EQ(textOf(texts.get()), u"a/,b,c");

    // An empty text changes nothing.
    EXPECT_EQ(texts->valueArray()->parse(u""), 0);
    // The earlier empty parse returned 0 and kept both elements.
    EXPECT_EQ(elements(texts->valueArray()).size(), 2u);
}

// Starting from two elements, index 2 is refused by both insert and remove with 1, so insert
// cannot append at the end. Inserting at 1 places the new element before 20. Reading past the end
// throws "Array Overrun" instead of returning a code.
TEST(ValueArrays, IndexesAreChecked) {
    Ref<Feature> f = make(u"L", kTavPlain, kTavLongArray);
    iValueArray* a = f->valueArray();
    ASSERT_EQ(a->parse(u"10,20"), 0);
    iValue* e = nullptr;
    ASSERT_EQ(a->newElement(&e), 0);
    e->parse(u"5");
    EXPECT_EQ(a->insertElement(e, 2), 1);
    EXPECT_EQ(a->removeElement(2), 1);
    EXPECT_EQ(a->insertElement(e, 1), 0);
    EXPECT_EQ(elements(a), (std::vector<std::u16string>{u"10", u"5", u"20"}));
    iValue* out = nullptr;
    try {
        a->elementAt(&out, 3);
        FAIL() << "no exception";
    } catch (const TavTextException& ex) {
        EXPECT_STREQ(ex.text(), "Array Overrun");
    }
    EXPECT_EQ(a->removeElement(0), 0);
    EXPECT_EQ(elements(a), (std::vector<std::u16string>{u"5", u"20"}));
}

// appendElement answers 1 for an unset element, for a value made for another feature, for null,
// and for an element already appended. The test destroys the refused elements itself.
TEST(ValueArrays, AppendRefusesUnsetAndForeignElements) {
    Ref<Feature> f = make(u"L", kTavPlain, kTavLongArray);
    iValueArray* a = f->valueArray();
    ASSERT_EQ(a->parse(u"1"), 0);
    iValue* unset = nullptr;
    a->newElement(&unset);
    EXPECT_EQ(a->appendElement(unset), 1);
    unset->destroy();

    Ref<Feature> text = make(u"S", kTavPlain, kTavString);
    iValue* foreign = static_cast<iValue*>(makeValue(kTavString, text.get()));
    foreign->parse(u"x");
    EXPECT_EQ(a->appendElement(foreign), 1);
    foreign->destroy();
    EXPECT_EQ(a->appendElement(nullptr), 1);

    iValue* e = nullptr;
    a->newElement(&e);
    e->parse(u"2");
    EXPECT_EQ(a->appendElement(e), 0);
    EXPECT_EQ(a->appendElement(e), 1);
    EXPECT_EQ(elements(a), (std::vector<std::u16string>{u"1", u"2"}));
}

// An unset array sends a data request on every count query. A nonzero answer is returned as the
// result. An answer of 0 succeeds with a count of 0, unlike the scalar read, which turns 0 into 1.
TEST(ValueArrays, UnsetArrayAsksItsOwnerFirst) {
    Ref<OwnerProbe> owner = Ref<OwnerProbe>::adopt(new OwnerProbe(kTavLongArray));
    owner->answers[kNoticeNeedData] = 4;
    uint32_t count = 0;
    EXPECT_EQ(owner->valueArray()->elementCount(&count), 4);
    owner->answers[kNoticeNeedData] = 0;
    EXPECT_EQ(owner->valueArray()->elementCount(&count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(owner->codes, (std::vector<OwnerNotice>{kNoticeNeedData, kNoticeNeedData}));
}

// The cloned array keeps "x" and "y" after the source loses its first element, so the elements are
// copied, not shared.
TEST(ValueArrays, CloneCopiesTheElements) {
    Ref<Feature> a = make(u"A", kTavPlain, kTavStringArray);
    Ref<Feature> b = make(u"B", kTavPlain, kTavStringArray);
    a->valueArray()->parse(u"x,y");
    auto* copy = static_cast<iValueArray*>(a->valueArray()->clone(b.get()));
    a->valueArray()->removeElement(0);
    EXPECT_EQ(elements(copy), (std::vector<std::u16string>{u"x", u"y"}));
    copy->destroy();
}

// ---- parameter channel

// A channel over one argument and one result, recording what the value wrote.
class TestChannel : public IxsParameters {
public:
    // Every setter records a kind name and the written value as text through put. Only the long,
    // short and bool getters deliver an argument. The rest refuse with DISP_E_TYPEMISMATCH, and
    // getVariant with DISP_E_PARAMNOTFOUND.
    HRESULT setUInt64(uint64_t v) override { return put("u64", std::to_string(v)); }
    HRESULT setInt64(int64_t v) override { return put("i64", std::to_string(v)); }
    HRESULT setVariant(VARIANT) override { return put("variant", ""); }
    HRESULT setObject(IxsObjectProxy*) override { return put("object", ""); }
    HRESULT setString(const OLECHAR* text) override { return put("string", tvp::toUtf8(text ? text : u"")); }
    HRESULT setBool(bool v) override { return put("bool", v ? "true" : "false"); }
    HRESULT setDouble(double v) override { return put("double", std::to_string(v)); }
    HRESULT setFloat(float v) override { return put("float", std::to_string(v)); }
    HRESULT setLong(int32_t v) override { return put("long", std::to_string(v)); }
    HRESULT setShort(int16_t v) override { return put("short", std::to_string(v)); }
    HRESULT setByte(uint8_t v) override { return put("byte", std::to_string(v)); }
    HRESULT getUInt64(uint64_t*, int) override { return DISP_E_TYPEMISMATCH; }
    HRESULT getInt64(int64_t*, int) override { return DISP_E_TYPEMISMATCH; }
    HRESULT getVariant(VARIANT*, int) override { return DISP_E_PARAMNOTFOUND; }
    HRESULT getObject(IxsObjectProxy**, int) override { return DISP_E_TYPEMISMATCH; }
    HRESULT getString(BSTR*, int) override { return DISP_E_TYPEMISMATCH; }
    HRESULT getBool(bool* out, int position) override { return get(out, position, argBool); }
    HRESULT getDouble(double*, int) override { return DISP_E_TYPEMISMATCH; }
    HRESULT getFloat(float*, int) override { return DISP_E_TYPEMISMATCH; }
    HRESULT getLong(int32_t* out, int position) override { return get(out, position, argLong); }
    HRESULT getShort(int16_t* out, int position) override { return get(out, position, argShort); }
    HRESULT getByte(uint8_t*, int) override { return DISP_E_TYPEMISMATCH; }

    std::string kind;
    std::string written;
    // When false, every typed getter answers DISP_E_PARAMNOTFOUND after still recording the
    // position.
    bool hasArgument = true;
    // When false, put answers S_FALSE and records nothing.
    bool hasResult = true;
    int32_t argLong = 0;
    int16_t argShort = 0;
    bool argBool = false;
    // Every position any getter was asked for, in call order, including refused reads.
    std::vector<int> positions;

private:
    HRESULT put(const char* k, std::string v) {
        if (!hasResult) {
            return S_FALSE;
        }
        kind = k;
        written = std::move(v);
        return S_OK;
    }
    template <class T> HRESULT get(T* out, int position, T value) {
        positions.push_back(position);
        if (!hasArgument) {
            return DISP_E_PARAMNOTFOUND;
        }
        *out = value;
        return S_OK;
    }
};

// toParams picks the channel setter that matches the value's type and returns its S_OK. The
// channel sees a long as "long" and a string as "string" with the stored text.
TEST(ValueParams, ToParamsUsesTheTypedSetter) {
    struct Case {
        int32_t type;
        const char16_t* text;
        const char* kind;
        const char* written;
    };
    const Case cases[] = {{kTavLong, u"-9", "long", "-9"},
                          {kTavShort, u"12", "short", "12"},
                          {kTavBool, u"true", "bool", "true"},
                          {kTavString, u"Letter", "string", "Letter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Ref<Feature> f = make(u"F", kTavPlain, c.type);
        f->value()->parse(c.text);
        TestChannel channel;
        EXPECT_EQ(f->value()->toParams(&channel), S_OK);
        EXPECT_EQ(channel.kind, c.kind);
        EXPECT_EQ(channel.written, c.written);
    }
}

TEST(ValueParams, ToParamsOfAnUnsetValueReportsTheMissingData) {
    Ref<Feature> f = make(u"F", kTavPlain, kTavLong);
    TestChannel channel;
    // An unset value returns 1 before touching the channel, so no kind is recorded.
    EXPECT_EQ(f->value()->toParams(&channel), 1);
    EXPECT_TRUE(channel.kind.empty());
    // A feature value whose feature is not shown to scripts (its tree is not published) cannot be
    // handed to a script.
    Ref<Feature> target = make(u"T");
    Ref<Feature> ref = make(u"R", kTavPlain, kTavFeature);
    ASSERT_EQ(ref->value()->assignFeature(target.get()), 0);
    EXPECT_EQ(ref->value()->toParams(&channel), 1);
}

// acceptsParams reads the argument but stores nothing, so the long stays unset. assignFromParams
// stores what the typed getter delivers.
TEST(ValueParams, AssignFromParamsReadsArgumentZero) {
    Ref<Feature> l = make(u"L", kTavPlain, kTavLong);
    Ref<Feature> s = make(u"S", kTavPlain, kTavShort);
    Ref<Feature> b = make(u"B", kTavPlain, kTavBool);
    TestChannel channel;
    channel.argLong = 77;
    channel.argShort = -4;
    channel.argBool = true;
    EXPECT_EQ(l->value()->acceptsParams(&channel), 0);
    EXPECT_FALSE(l->value()->isSet());
    EXPECT_EQ(l->value()->assignFromParams(&channel), 0);
    EXPECT_EQ(s->value()->assignFromParams(&channel), 0);
    EXPECT_EQ(b->value()->assignFromParams(&channel), 0);
    EXPECT_EQ(textOf(l.get()), u"77");
    EXPECT_EQ(textOf(s.get()), u"-4");
    EXPECT_EQ(textOf(b.get()), u"true");
    // Every read, by either accepts or assign, asked for argument position 0.
    for (int position : channel.positions) {
        EXPECT_EQ(position, 0);
    }

    channel.hasArgument = false;
    // Without an argument both calls answer 1, and the earlier 77 is kept. A null channel also
    // answers 1.
    EXPECT_EQ(l->value()->assignFromParams(&channel), 1);
    EXPECT_EQ(l->value()->acceptsParams(&channel), 1);
    EXPECT_EQ(textOf(l.get()), u"77");
    EXPECT_EQ(l->value()->assignFromParams(nullptr), 1);
}

// A binary value refuses both directions with 1 and writes nothing to the channel.
TEST(ValueParams, BinaryHasNoChannelForm) {
    Ref<Feature> f = make(u"B", kTavPlain, kTavBinary);
    f->value()->parse(u"x");
    TestChannel channel;
    EXPECT_EQ(f->value()->toParams(&channel), 1);
    EXPECT_EQ(f->value()->assignFromParams(&channel), 1);
    EXPECT_TRUE(channel.kind.empty());
}

} // namespace
