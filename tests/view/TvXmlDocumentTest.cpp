/*
 * Writes XML texts into a temporary directory, loads them through TvXmlDocument, and checks the
 * tree it exposes: top-level nodes, node kinds, names and values, attributes in document order,
 * and exact lookups. Failures are read through TavTextException's text, which failureText returns
 * as a string, and loadError carries the detail. Further tests check that lists are built once,
 * that wrappers outlive a reload, and how entities, namespaces, blank text, encodings and the code
 * page of the path are handled. A last table of oversized or external-entity documents must be
 * refused with the ordinary failure text.
 */
#include "view/TvXmlDocument.h"

#include "harness/TempDir.h"
#include "tavui/host.h"

#include <tvp/codepage.h>
#include <tvp/text.h>
#include <winnls.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace tavui;

namespace {

// Narrows UTF-16 names so they can label gtest failures.
std::string u8(const std::u16string& s) {
    return tvp::toUtf8(s);
}

// Runs fn, which must raise the engine's text exception, and answers its text.
template <class Fn> std::string failureText(Fn&& fn) {
    // Any other exception type propagates out of the helper. "(nothing raised)" makes an equality
    // check against a failure text fail readably.
    try {
        fn();
    } catch (const TavTextException& e) {
        return e.text();
    }
    return "(nothing raised)";
}

// One document object serves every load in a test, so several tests depend on a later load
// replacing the earlier content.
class TvXmlDocumentTest : public ::testing::Test {
protected:
    // Loads text written to a file of the temporary directory.
    TvXmlDocument& load(const std::string& text) {
        // Each load overwrites doc.xml and passes the path write returns.
        m_document.load(m_dir.write("doc.xml", text).c_str());
        return m_document;
    }
    // Loads text that is expected to fail and answers the failure text.
    std::string refusal(const std::string& text) {
        return failureText([&] { load(text); });
    }

    harness::TempDir m_dir;
    TvXmlDocument m_document;
};

TEST_F(TvXmlDocumentTest, ReportsNamesTypesValuesAndOrderAsADomDoes) {
    load("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- a driver UI -->\n"
         "<?editor keep-going?>\n"
         "<Document>\n"
         "  <FR id=\"main\" cls=\"cpsuiFrame\" z=\"3\" a=\"1\">\n"
         "    <AT lb=\"!Title\" rct=\"0,0,10,20\"/>\n"
         "    <PN id=\"p\">  text kept as it is  <![CDATA[<raw>]]></PN>\n"
         "  </FR>\n"
         "</Document>\n");
    // The XML declaration, the comment and the processing instruction are top-level nodes beside
    // the element, giving four nodes.
    TvXmlAttributeList& top = m_document.rootChildren();
    ASSERT_EQ(top.count(), 4u);
    EXPECT_EQ(top.getNode(0).type(), TvXmlNode::kProcessingInstruction);
    EXPECT_EQ(top.getNode(0).name(), u"xml");
    // The declaration shows as a processing instruction named "xml", with its pseudo-attributes as
    // raw text.
    EXPECT_EQ(top.getNode(0).value(), u"version=\"1.0\" encoding=\"UTF-8\"");
    EXPECT_EQ(top.getNode(1).type(), TvXmlNode::kComment);
    EXPECT_EQ(top.getNode(1).name(), u"#comment");
    EXPECT_EQ(top.getNode(1).value(), u" a driver UI ");
    EXPECT_EQ(top.getNode(2).type(), TvXmlNode::kProcessingInstruction);
    EXPECT_EQ(top.getNode(2).name(), u"editor");
    EXPECT_EQ(top.getNode(2).value(), u"keep-going");

    TvXmlNode& document = top.getNode(3);
    EXPECT_EQ(document.type(), TvXmlNode::kElement);
    EXPECT_EQ(document.name(), u"Document");
    EXPECT_EQ(document.value(), u"");
    // Indentation between elements is not a node.
    ASSERT_EQ(document.children().count(), 1u);
    TvXmlNode& frame = document.children().getNode(0);
    EXPECT_EQ(frame.name(), u"FR");

    // Attributes keep document order, not alphabetical order.
    TvXmlAttributeList& attributes = frame.attributes();
    ASSERT_EQ(attributes.count(), 4u);
    const char16_t* names[] = {u"id", u"cls", u"z", u"a"};
    const char16_t* values[] = {u"main", u"cpsuiFrame", u"3", u"1"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(attributes.getNode(i).name(), names[i]);
        EXPECT_EQ(attributes.getNode(i).value(), values[i]);
        EXPECT_EQ(attributes.getNode(i).type(), TvXmlNode::kAttribute);
    }
    // The two children are AT and PN, since the blanks between them are dropped; index 1 is PN.
    ASSERT_EQ(frame.children().count(), 2u);
    TvXmlNode& pane = frame.children().getNode(1);
    ASSERT_EQ(pane.children().count(), 2u);
    EXPECT_EQ(pane.children().getNode(0).type(), TvXmlNode::kText);
    EXPECT_EQ(pane.children().getNode(0).name(), u"#text");
    // Text with non-blank content keeps its surrounding blanks. The CDATA section is a separate
    // node, not merged into the text.
    EXPECT_EQ(pane.children().getNode(0).value(), u"  text kept as it is  ");
    EXPECT_EQ(pane.children().getNode(1).type(), TvXmlNode::kCdataSection);
    EXPECT_EQ(pane.children().getNode(1).value(), u"<raw>");

    EXPECT_EQ(m_document.root().type(), TvXmlNode::kDocument);
    EXPECT_EQ(m_document.root().name(), u"#document");
}

TEST_F(TvXmlDocumentTest, DeclarationCommentAndElementAreThreeTopLevelNodes) {
    load("<?xml version=\"1.0\"?><!--c--><Document/>");
    TvXmlAttributeList& top = m_document.rootChildren();
    ASSERT_EQ(top.count(), 3u);
    // Raw numbers check the node kinds by value; the test above names the same three kinds
    // kProcessingInstruction, kComment and kElement.
    EXPECT_EQ(top.getNode(0).type(), 7);
    EXPECT_EQ(top.getNode(0).value(), u"version=\"1.0\"");
    EXPECT_EQ(top.getNode(1).type(), 8);
    EXPECT_EQ(top.getNode(2).type(), 1);

    // Without a declaration there is no such node.
    load("<Document/>");
    ASSERT_EQ(m_document.rootChildren().count(), 1u);
    EXPECT_EQ(m_document.rootChildren().getNode(0).type(), 1);
}

TEST_F(TvXmlDocumentTest, AttributeLookUpIsExact) {
    load("<WG ID=\"upper\" id=\"lower\" Id=\"mixed\" empty=\"\"/>");
    TvXmlNode& widget = m_document.rootChildren().getNode(0);
    // ASSERT guards the dereference below, because a null answer would crash instead of failing.
    ASSERT_NE(widget.attribute(u"id"), nullptr);
    EXPECT_EQ(*widget.attribute(u"id"), u"lower");
    EXPECT_EQ(*widget.attribute(u"ID"), u"upper");
    EXPECT_EQ(*widget.attribute(u"Id"), u"mixed");
    ASSERT_NE(widget.attribute(u"empty"), nullptr);
    EXPECT_EQ(*widget.attribute(u"empty"), u"");
    // Lookup matches neither case-insensitively nor by prefix, and it does not match a longer
    // name.
    EXPECT_EQ(widget.attribute(u"iD"), nullptr);
    EXPECT_EQ(widget.attribute(u"i"), nullptr);
    EXPECT_EQ(widget.attribute(u"idx"), nullptr);
    // Only elements have attributes.
    load("<a>text</a>");
    // The child here is the text node "text", whose attribute list exists but is empty.
    EXPECT_EQ(m_document.rootChildren().getNode(0).children().getNode(0).attributes().count(), 0u);
}

TEST_F(TvXmlDocumentTest, IndexingPastTheEndRaisesOrYieldsNothing) {
    load("<a x=\"1\"><b/></a>");
    TvXmlNode& a = m_document.rootChildren().getNode(0);
    for (TvXmlAttributeList* list : {&a.attributes(), &a.children()}) {
        ASSERT_EQ(list->count(), 1u);
        EXPECT_NE(list->at(0), nullptr);
        EXPECT_EQ(list->at(1), nullptr);
        // size_t(-1) is the largest index, so at must range-check rather than wrap around.
        EXPECT_EQ(list->at(size_t(-1)), nullptr);
        // at answers null past the end, while getNode raises; a failed lookup leaves the list's
        // count unchanged.
        EXPECT_EQ(failureText([&] { list->getNode(1); }), "TvXmlAttributeList.getNode- index out of range");
        EXPECT_EQ(list->count(), 1u);
    }
}

TEST_F(TvXmlDocumentTest, ListsAreBuiltOnceAndKept) {
    load("<a x=\"1\"><b/><c/></a>");
    TvXmlNode& a = m_document.rootChildren().getNode(0);
    // Repeated calls return the same object, so callers may keep references to lists and nodes.
    EXPECT_EQ(&a.attributes(), &a.attributes());
    EXPECT_EQ(&a.children(), &a.children());
    EXPECT_EQ(&a.children().getNode(1), &a.children().getNode(1));
    EXPECT_EQ(&m_document.rootChildren(), &m_document.rootChildren());
    size_t seen = 0;
    // Range iteration yields the very nodes getNode returns, in index order.
    for (TvXmlNode& child : a.children()) {
        EXPECT_EQ(&child, &a.children().getNode(seen++));
    }
    EXPECT_EQ(seen, 2u);
}

TEST_F(TvXmlDocumentTest, BadFilesRaiseTheLoadFailureAndKeepTheDocument) {
    load("<kept/>");
    const std::string kFailure = "Unable to load XML document";
    // A missing file, a directory, an empty path and a null path all give the same failure text.
    EXPECT_EQ(failureText([&] { m_document.load(m_dir.file("missing.xml").c_str()); }), kFailure);
    EXPECT_EQ(failureText([&] { m_document.load(m_dir.path().c_str()); }), kFailure);
    EXPECT_EQ(failureText([&] { m_document.load(""); }), kFailure);
    EXPECT_EQ(failureText([&] { m_document.load(nullptr); }), kFailure);
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"unclosed element", "<a><b></a>"},
        {"two root elements", "<Document/><Document/>"},
        {"text at the top", "junk<a/>"},
        {"undeclared entity", "<a>&nope;</a>"},
        {"bad character", std::string("<a>\x01</a>")},
        {"invalid UTF-8", "<a>\xff\xfe\xfd</a>"},
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.text), kFailure) << c.what;
        EXPECT_FALSE(m_document.loadError().empty()) << c.what;
        // After each failed load, the earlier <kept/> document is still the one exposed.
        ASSERT_EQ(m_document.rootChildren().count(), 1u) << c.what;
        EXPECT_EQ(m_document.rootChildren().getNode(0).name(), u"kept") << c.what;
    }
}

TEST_F(TvXmlDocumentTest, AFreshDocumentIsEmpty) {
    TvXmlDocument fresh;
    EXPECT_EQ(fresh.rootChildren().count(), 0u);
    EXPECT_EQ(fresh.root().type(), TvXmlNode::kDocument);
}

TEST_F(TvXmlDocumentTest, WrappersOfAnEarlierLoadOutliveAReload) {
    load("<first a=\"1\"/>");
    TvXmlNode& first = m_document.rootChildren().getNode(0);
    load("<second/>");
    EXPECT_EQ(m_document.rootChildren().getNode(0).name(), u"second");
    // The node reference taken before the reload still answers its old name and attribute.
    EXPECT_EQ(first.name(), u"first");
    EXPECT_EQ(*first.attribute(u"a"), u"1");
}

TEST_F(TvXmlDocumentTest, InternalEntitiesAreReplacedAndTheDoctypeIsListed) {
    load("<!DOCTYPE Document [<!ENTITY co \"Sample &amp; Co\"><!ENTITY both \"&co;/&co;\">]>"
         "<Document maker=\"&co;\" pair=\"&both;\">by &co; &#x263A;<b/> </Document>");
    TvXmlAttributeList& top = m_document.rootChildren();
    ASSERT_EQ(top.count(), 2u);
    // The DOCTYPE is listed as a top-level node named after the root element, with no children.
    EXPECT_EQ(top.getNode(0).type(), TvXmlNode::kDocumentType);
    EXPECT_EQ(top.getNode(0).name(), u"Document");
    EXPECT_EQ(top.getNode(0).children().count(), 0u);
    TvXmlNode& document = top.getNode(1);
    EXPECT_EQ(*document.attribute(u"maker"), u"Sample & Co");
    // The nested entity expands fully: "both" holds two references to "co", each of which expands
    // to "Sample & Co".
    EXPECT_EQ(*document.attribute(u"pair"), u"Sample & Co/Sample & Co");
    // The trailing blank after <b/> is blank-only text, so it is not a node; that leaves the text
    // and b.
    ASSERT_EQ(document.children().count(), 2u);
    // The literal text, the expanded entity and the character reference join into one text node.
    EXPECT_EQ(document.children().getNode(0).value(), u"by Sample & Co \u263A");
}

TEST_F(TvXmlDocumentTest, NamespaceDeclarationsShowAsAttributes) {
    load("<p:a xmlns:p=\"urn:p\" p:x=\"1\" y=\"2\"><p:b/></p:a>");
    TvXmlNode& a = m_document.rootChildren().getNode(0);
    // Names keep their prefixes, as written.
    EXPECT_EQ(a.name(), u"p:a");
    // Namespace declarations count among the attributes, giving three.
    ASSERT_EQ(a.attributes().count(), 3u);
    EXPECT_EQ(a.attributes().getNode(0).name(), u"xmlns:p");
    EXPECT_EQ(a.attributes().getNode(0).value(), u"urn:p");
    EXPECT_EQ(a.attributes().getNode(1).name(), u"p:x");
    EXPECT_EQ(a.attributes().getNode(2).name(), u"y");
    EXPECT_EQ(a.children().getNode(0).name(), u"p:b");
}

TEST_F(TvXmlDocumentTest, AttributeLookUpMatchesTheListedNames) {
    load("<p:a xmlns=\"urn:d\" xmlns:p=\"urn:p\" p:x=\"prefixed\" x=\"plain\" \u00e9t\u00e9=\"summer\" "
         "p:\u00e9=\"accent\"/>");
    TvXmlNode& a = m_document.rootChildren().getNode(0);
    struct Case {
        const char16_t* name;
        const char16_t* value; // null: no such attribute
    } cases[] = {
        {u"xmlns", u"urn:d"},
        {u"xmlns:p", u"urn:p"},
        {u"p:x", u"prefixed"},
        {u"x", u"plain"},
        {u"\u00e9t\u00e9", u"summer"},
        {u"p:\u00e9", u"accent"},
        {u"xmlns:", nullptr},
        {u"xmlnsp", nullptr},
        {u"p", nullptr},
        {u"p:", nullptr},
        {u":x", nullptr},
        {u"q:x", nullptr},
        {u"\u00e9t", nullptr},
        {u"\u00e9t\u00e9s", nullptr},
        {u"", nullptr},
    };
    for (const Case& c : cases) {
        const std::u16string* found = a.attribute(c.name);
        if (!c.value) {
            EXPECT_EQ(found, nullptr) << u8(c.name);
            continue;
        }
        ASSERT_NE(found, nullptr) << u8(c.name);
        EXPECT_EQ(*found, c.value) << u8(c.name);
        // The lookup answers the value of the listed attribute of that name.
        EXPECT_EQ(found, a.attributes().findByName(c.name)) << u8(c.name);
    }
}

TEST_F(TvXmlDocumentTest, WhitespaceOnlyTextIsNeverANode) {
    // The parser keeps some blank text (beside other text, or where xml:space asks for it); none of it
    // is a node, while text with blanks around it is kept whole.
    struct Case {
        const char* text;
        std::vector<std::u16string> children; // names of the root element's children
    } cases[] = {
        {"<a>\n  <b/>\n  <c/>\n</a>", {u"b", u"c"}},
        {"<a>  </a>", {}},
        {"<a xml:space=\"preserve\">  <b/>  </a>", {u"b"}},
        {"<a>x<b/>  <c/></a>", {u"#text", u"b", u"c"}},
        {"<a>  <!--c-->  <![CDATA[ ]]>  </a>", {u"#comment", u"#cdata-section"}},
        {"<a> x </a>", {u"#text"}},
        {"<!DOCTYPE a [<!ENTITY sp \"  \">]><a>&sp;<b/>&sp;</a>", {u"b"}},
    };
    for (const Case& c : cases) {
        load(c.text);
        TvXmlAttributeList& top = m_document.rootChildren();
        // The last top-level node is the root element; in the DOCTYPE case it sits at index 1.
        TvXmlNode& a = top.getNode(top.count() - 1);
        std::vector<std::u16string> names;
        for (TvXmlNode& child : a.children()) {
            names.push_back(child.name());
        }
        EXPECT_EQ(names, c.children) << c.text;
    }
    load("<a> x </a>");
    // Blank text next to other characters is kept whole, blanks included.
    EXPECT_EQ(m_document.rootChildren().getNode(0).children().getNode(0).value(), u" x ");
}

TEST_F(TvXmlDocumentTest, NestingThroughEntitiesIsBounded) {
    // Each reference copies the entity's elements in without the parser counting their depth again.
    std::string open;
    std::string close;
    // Two hundred levels of <n>, used both as literal markup and as the entity's replacement text.
    for (int i = 0; i < 200; ++i) {
        open += "<n>";
        close += "</n>";
    }
    const std::string entity = "<!DOCTYPE a [<!ENTITY deep \"" + open + close + "\">]>";
    // The root a plus 200 literal levels plus 200 from the entity gives 401 levels, which is
    // refused.
    EXPECT_EQ(refusal(entity + "<a>" + open + "&deep;" + close + "</a>"), "Unable to load XML document");
    EXPECT_NE(m_document.loadError().find("nested deeper than"), std::string::npos) << m_document.loadError();
    // The root a plus the 200 levels from the entity alone gives 201 levels, which loads.
    load(entity + "<a>&deep;</a>");
    // Index 1, because the DOCTYPE is node 0.
    EXPECT_EQ(m_document.rootChildren().getNode(1).children().getNode(0).name(), u"n");
}

TEST_F(TvXmlDocumentTest, TextOfAnyEncodingArrivesAsUtf16) {
    // UTF-16 with a byte-order mark, and a declared single-byte encoding.
    std::u16string text = u"<\u0424 \u0430=\"\u00e9\u263A\"/>";
    // A little-endian byte-order mark comes first, and then each unit is written low byte first.
    std::string utf16 = "\xff\xfe";
    for (char16_t c : text) {
        utf16 += char(c & 0xFF);
        utf16 += char(c >> 8);
    }
    load(utf16);
    TvXmlNode& element = m_document.rootChildren().getNode(0);
    EXPECT_EQ(element.name(), u"\u0424");
    EXPECT_EQ(*element.attribute(u"\u0430"), u"\u00e9\u263A");

    // The declared encoding turns these single bytes into the UTF-16 units compared below. Index 1
    // skips the declaration node.
    load("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a v=\"\xcf\xf0\xe8\xed\xf2\xe5\xf0\"/>");
    EXPECT_EQ(*m_document.rootChildren().getNode(1).attribute(u"v"),
              u"\u041f\u0440\u0438\u043d\u0442\u0435\u0440");
}

TEST_F(TvXmlDocumentTest, PathIsNarrowTextInTheSystemCodePage) {
    // "Принтер.xml" on disk (the file system takes UTF-8), named in code page 1251.
    std::string utf8Name = u8(u"\u041f\u0440\u0438\u043d\u0442\u0435\u0440.xml");
    m_dir.write(utf8Name, "<cp1251/>");
    std::string cp1251Path = m_dir.path() + "/\xcf\xf0\xe8\xed\xf2\xe5\xf0.xml";
    {
        // The braces bound the 1251 setting; the load after them runs under the default again.
        tvp::ScopedCodePage page(1251);
        m_document.load(cp1251Path.c_str());
        EXPECT_EQ(m_document.rootChildren().getNode(0).name(), u"cp1251");
    }
    // Under the default UTF-8 code page the same bytes name no file.
    EXPECT_EQ(failureText([&] { m_document.load(cp1251Path.c_str()); }), "Unable to load XML document");
    // Loading by the UTF-8 name shows the file itself is readable.
    m_document.load((m_dir.path() + "/" + utf8Name).c_str());
}

// Hostile documents are refused with the ordinary failure text, quickly and without exhausting memory.
TEST_F(TvXmlDocumentTest, HostileDocumentsAreRefused) {
    const std::string kFailure = "Unable to load XML document";
    // A file and an external DTD that external-entity cases would pull in if they were ever read.
    std::string secret = m_dir.write("secret.txt", "TOP SECRET");
    m_dir.write("outside.dtd", "<!ENTITY leak SYSTEM \"" + secret + "\">");

    std::string deep;
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
    }
    // Each of l1 to l9 holds ten references to the one before it, so &l9; would expand to 10^9
    // copies of "lol", about three billion characters.
    std::string laughs = "<!DOCTYPE a [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) {
            laughs += "&l" + std::to_string(i - 1) + ";";
        }
        laughs += "\">";
    }
    laughs += "]><a>&l9;</a>";
    // A single large entity used many times: each use is small, the sum is not.
    std::string quadratic = "<!DOCTYPE a [<!ENTITY big \"" + std::string(50000, 'x') + "\">]><a>";
    // 50,000 uses of a 50,000-character entity would come to 2.5 billion characters in one text.
    for (int i = 0; i < 50000; ++i) {
        quadratic += "&big;";
    }
    quadratic += "</a>";
    std::string quadraticInAttribute =
        "<!DOCTYPE a [<!ENTITY big \"" + std::string(50000, 'x') + "\">]><a v=\"";
    // One hundred uses put 5,000,000 characters into a single attribute value.
    for (int i = 0; i < 100; ++i) {
        quadraticInAttribute += "&big;";
    }
    quadraticInAttribute += "\"/>";

    // Parameter entities are read again at each reference.
    std::string parameterReuse = "<!DOCTYPE a [<!ENTITY % p \"<?pi " + std::string(10000, 'x') + "?>\">";
    // One thousand references to a parameter entity of about 10,000 characters re-read roughly ten
    // million characters.
    for (int i = 0; i < 1000; ++i) {
        parameterReuse += "%p;";
    }
    parameterReuse += "]><a/>";

    // Attributes of one tag are checked against each other before any callback sees the tag.
    auto manyAttributes = [](int count, const char* form) {
        std::string tag;
        char buffer[64];
        for (int i = 0; i < count; ++i) {
            std::snprintf(buffer, sizeof buffer, form, i);
            tag += buffer;
        }
        return tag;
    };
    // The 100,000 attributes appear only when the entity is expanded inside d.
    std::string attributesInEntity =
        "<!DOCTYPE d [<!ENTITY e \"<b" + manyAttributes(100000, " a%d=''") + "/>\">]><d>&e;</d>";

    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"deep nesting", deep},
        {"many attributes", "<a" + manyAttributes(200000, " a%d=\"\"") + "/>"},
        {"many namespace declarations", "<a" + manyAttributes(200000, " xmlns:p%d=\"u\"") + "/>"},
        {"many attributes in an entity", attributesInEntity},
        {"namespace declarations across ancestors", "<a" + manyAttributes(600, " xmlns:a%d=\"u\"") + "><b" +
                                                        manyAttributes(600, " xmlns:b%d=\"u\"") + "/></a>"},
        {"one attribute too many",
         "<a" + manyAttributes(TvXmlDocument::kMaxAttributes + 1, " a%d=\"\"") + "/>"},
        {"parameter entity expansion", parameterReuse},
        {"exponential entity expansion", laughs},
        {"quadratic entity expansion", quadratic},
        {"quadratic expansion in an attribute", quadraticInAttribute},
        {"recursive entity", "<!DOCTYPE a [<!ENTITY e \"&f;\"><!ENTITY f \"&e;\">]><a>&e;</a>"},
        {"huge attribute", "<a v=\"" + std::string(TvXmlDocument::kMaxAttributeValueBytes + 1, 'v') + "\"/>"},
        {"external entity", "<!DOCTYPE a [<!ENTITY s SYSTEM \"" + secret + "\">]><a>&s;</a>"},
        {"external entity unused", "<!DOCTYPE a [<!ENTITY s SYSTEM \"" + secret + "\">]><a/>"},
        {"external parameter entity",
         "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + m_dir.file("outside.dtd") + "\"> %p;]><a>&leak;</a>"},
        {"network entity", "<!DOCTYPE a [<!ENTITY n SYSTEM \"http://192.0.2.1/x\">]><a>&n;</a>"},
        {"too large", "<a>" + std::string(TvXmlDocument::kMaxFileBytes, ' ') + "</a>"},
    };
    for (const auto& c : cases) {
        // Each hostile case must fail with the same text as an ordinary bad file, and record its
        // detail in loadError.
        EXPECT_EQ(refusal(c.text), kFailure) << c.what;
        EXPECT_FALSE(m_document.loadError().empty()) << c.what;
    }

    // The same constructs within the limits load.
    std::string nested;
    // One hundred levels of nesting stays within the depth limit.
    for (int i = 0; i < 100; ++i) {
        nested += "<a>";
    }
    for (int i = 0; i < 100; ++i) {
        nested += "</a>";
    }
    load(nested);
    // Exactly kMaxAttributes attributes loads; the table above refuses one more.
    load("<a" + manyAttributes(TvXmlDocument::kMaxAttributes, " a%d=\"\"") + "/>");
    EXPECT_EQ(m_document.rootChildren().getNode(0).attributes().count(),
              size_t(TvXmlDocument::kMaxAttributes));
    // The entity is used once in the attribute and twice in the content. The two content uses join
    // into one text node of 2 * 1000 units.
    load("<!DOCTYPE a [<!ENTITY e \"" + std::string(1000, 'e') + "\">]><a v=\"&e;\">&e;&e;</a>");
    EXPECT_EQ(m_document.rootChildren().getNode(1).children().getNode(0).value().size(), 2000u);
    // A parameter entity that declares a general entity is expanded within the internal subset,
    // and the entity it declares then works.
    load("<!DOCTYPE a [<!ENTITY % decl \"<!ENTITY e 'declared through a parameter entity'>\"> "
         "%decl;]><a>&e;</a>");
    EXPECT_EQ(m_document.rootChildren().getNode(1).children().getNode(0).value(),
              u"declared through a parameter entity");

    // An external subset is never read: with one, an undeclared entity is no longer a well-formedness
    // error, so the document loads, but the reference stays an empty, unexpanded node.
    load("<!DOCTYPE a SYSTEM \"" + m_dir.file("outside.dtd") + "\"><a>&leak;</a>");
    TvXmlNode& a = m_document.rootChildren().getNode(1);
    ASSERT_EQ(a.children().count(), 1u);
    // The reference is kept as an entity-reference node named leak. Its empty value and empty
    // child list show that the outside file's contents never arrive.
    EXPECT_EQ(a.children().getNode(0).type(), TvXmlNode::kEntityReference);
    EXPECT_EQ(a.children().getNode(0).name(), u"leak");
    EXPECT_EQ(a.children().getNode(0).value(), u"");
    EXPECT_EQ(a.children().getNode(0).children().count(), 0u);
}

} // namespace
