/*
 * Reads the feature tree of one device from a UI document. read loads the XML, picks the first
 * "DEVICE" under a "Document" whose id matches, and only then asks the host for the four view
 * masks. buildChildren walks the element children depth-first and turns each one into a feature
 * with makeFeatureFromElement. An element the masks exclude is skipped together with its whole
 * subtree. included compares the numbers from viewNumbers with the mask of the same position.
 * prepareFeatureModel is the separate start-up step that runs on the finished tree.
 */
#include "features/FeatureReader.h"

#include <memory>
#include <string>

#include <tvp/text.h>
#include <winuser.h>

#include "features/ConstraintFeature.h"
#include "features/DevFeature.h"
#include "features/ExprFeature.h"
#include "features/FeatureRef.h"
#include "features/FeatureTypes.h"
#include "features/InstOptListFeature.h"
#include "features/ModelHost.h"
#include "features/OptListFeature.h"
#include "features/ProcFeature.h"
#include "features/PropertyRef.h"
#include "features/Ref.h"
#include "view/TvXmlDocument.h"

namespace tavui {

namespace {

const char16_t* textOf(const std::u16string* attribute) {
    return attribute ? attribute->c_str() : nullptr;
}

// The config feature comes back already counted, so it is adopted. If there is no config, or its
// value does not read as an unsigned long (asULong answers nonzero), the mask stays all bits. An
// answer of 0 excludes every element that has a number at that position.
uint32_t askMask(ModelHost* host, TavConfigKind kind) {
    Ref<Feature> config = Ref<Feature>::adopt(host->getConfig(kind, kTavULong));
    uint32_t mask = FeatureReader::kAllBits;
    if (!config) {
        return mask;
    }
    iValue* value = config->value();
    uint32_t answered = 0;
    if (value && value->asULong(&answered) == 0) {
        mask = answered;
    }
    return mask;
}

} // namespace

FeatureReader::FeatureReader(ModelHost* host) : m_host(host) {}

// Masks given to the four-number constructor survive this call, because that constructor leaves
// m_host null.
void FeatureReader::askMasks() {
    if (!m_host) {
        return;
    }
    const TavConfigKind kinds[4] = {kTavConfigViewMask1, kTavConfigViewMask2, kTavConfigViewMask3,
                                    kTavConfigViewMask4};
    for (int i = 0; i < 4; ++i) {
        m_masks[i] = askMask(m_host, kinds[i]);
    }
}

FeatureReader::FeatureReader(uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4) : m_masks{m1, m2, m3, m4} {}

// Example: "1,*" becomes "1,-1" and yields {1, 0xFFFFFFFF} with count 2. "3, 4" yields two
// numbers, because the blank comes after the comma. "3 ,4" yields only 3, because the text after
// the number is not a comma.
int FeatureReader::viewNumbers(std::u16string_view view, uint32_t numbers[4]) {
    std::u16string text;
    text.reserve(view.size());
    for (char16_t c : view) {
        if (c == u'*') {
            text += u"-1";
        } else {
            text += c;
        }
    }
    const char16_t* at = text.c_str();
    int count = 0;
    while (count < 4) {
        if (count > 0) {
            if (*at != u',') {
                break;
            }
            ++at;
        }
        // A number needs a digit after the blanks and the sign that may precede it.
        const char16_t* p = at;
        while (tvp::isSpace(*p)) {
            ++p;
        }
        if (*p == u'+' || *p == u'-') {
            ++p;
        }
        // Without this check a text such as "x" would count as the number 0, and since any mask
        // ANDed with 0 is 0, the element would be excluded everywhere.
        if (!tvp::isDigit(*p)) {
            break;
        }
        const char16_t* end = nullptr;
        // A number beyond 32 bits reads as all bits, like "-1".
        numbers[count++] = tvp::u16toul(at, &end, 10);
        at = end;
    }
    return count;
}

// A missing or empty view, or one where no number can be read, is included. Positions beyond the
// count that was read are not checked.
bool FeatureReader::included(const std::u16string* view) const {
    if (!view || view->empty()) {
        return true;
    }
    uint32_t numbers[4] = {0, 0, 0, 0};
    int count = viewNumbers(*view, numbers);
    // Each number read must share at least one bit with its mask. Example: mask 0x2 and view "5"
    // give 5 & 2 = 0, so the element is excluded; view "6" is included.
    for (int i = 0; i < count; ++i) {
        if ((m_masks[i] & numbers[i]) == 0) {
            return false;
        }
    }
    return true;
}

Feature* FeatureReader::read(const char* documentPath, const char16_t* deviceId) {
    if (!documentPath || !deviceId) {
        return nullptr;
    }
    // Only TavTextException is turned into a null result here.
    std::unique_ptr<TvXmlDocument> loaded;
    try {
        loaded = std::make_unique<TvXmlDocument>();
        loaded->load(documentPath);
    } catch (const TavTextException&) {
        // A missing or malformed file, or one the XML layer refuses, holds no device.
        return nullptr;
    }
    TvXmlDocument& document = *loaded;
    TvXmlNode* device = nullptr;
    // The first matching DEVICE ends both loops, so a later Document with the same id is never
    // looked at.
    for (TvXmlNode& top : document.rootChildren()) {
        if (top.type() != TvXmlNode::kElement || top.name() != u"Document") {
            continue;
        }
        for (TvXmlNode& child : top.children()) {
            if (child.type() != TvXmlNode::kElement || child.name() != u"DEVICE") {
                continue;
            }
            const std::u16string* id = child.attribute(u"id");
            if (id && *id == deviceId) {
                device = &child;
                break;
            }
        }
        if (device) {
            break;
        }
    }
    if (!device) {
        return nullptr;
    }
    askMasks();
    // The root is named by deviceId and not read from the DEVICE element, so attributes on that
    // element such as hid are not applied. detach hands the single count to the caller.
    Ref<Feature> root = Ref<Feature>::adopt(new DevFeature(deviceId, kTavNone, nullptr));
    buildChildren(root.get(), *device);
    return root.detach();
}

void FeatureReader::buildChildren(Feature* parent, TvXmlNode& node) {
    // Elements are appended in document order, so the child index matches their order in the file.
    for (TvXmlNode& element : node.children()) {
        if (element.type() != TvXmlNode::kElement) {
            continue;
        }
        if (!included(element.attribute(u"view"))) {
            continue;
        }
        Ref<Feature> feature = Ref<Feature>::adopt(makeFeatureFromElement(element));
        // A feature that cannot be built is reported with a message box and left out together with
        // all its descendants. Its siblings are still read.
        if (!feature) {
            std::u16string text = u"Feature: " + element.name();
            MessageBoxW(nullptr, text.c_str(), u"Feature Parsing Error", MB_OK);
            continue;
        }
        // The new feature is appended before its own children are built, so their parent link and
        // root are already in place.
        parent->appendChild(feature.get());
        buildChildren(feature.get(), element);
    }
}

Feature* readFeatures(const char* documentPath, const char16_t* deviceId, ModelHost* host) {
    FeatureReader reader(host);
    return reader.read(documentPath, deviceId);
}

Feature* makeFeatureFromElement(TvXmlNode& element) {
    const std::u16string* typeText = element.attribute(u"type");
    const std::u16string* hid = element.attribute(u"hid");
    const char16_t* value = textOf(element.attribute(u"value"));
    const std::u16string* queryProps = element.attribute(u"queryprops");
    const char16_t* name = element.name().c_str();

    // A missing or unknown type gives a plain feature with no value type. The table's value type
    // is used only for kinds without a case of their own.
    const FeatureType* type = typeText ? findFeatureType(*typeText) : nullptr;
    int32_t kind = type ? type->kind : kTavPlain;
    int32_t valueType = type ? type->valueType : kTavNone;

    Feature* feature = nullptr;
    switch (kind) {
    case kTavDevice:
        feature = new DevFeature(name, kTavNone, nullptr);
        break;
    case kTavOptionList:
        feature = new OptListFeature(name, value);
        break;
    case kTavInstallableOptionList:
        feature = new InstOptListFeature(name);
        break;
    case kTavProcedure:
        feature = new ProcFeature(name);
        break;
    case kTavExpression: {
        const std::u16string* op = element.attribute(u"op");
        // An expression without op returns before anything is allocated, so buildChildren reports
        // it as unbuildable.
        if (!op) {
            return nullptr;
        }
        feature = new ExprFeature(name, textOf(element.attribute(u"feature")),
                                  textOf(element.attribute(u"subfeature")), value, op->c_str());
        break;
    }
    case kTavConstraint:
        feature = new ConstraintFeature(name);
        break;
    case kTavFeatureReference:
        feature = new FeatureRef(name, kTavNone, value);
        break;
    case kTavPropertyReference:
        feature = new PropertyRef(name, kTavNone, value);
        break;
    default:
        feature = new Feature(name, valueType, value);
        break;
    }
    // hid is read as base-10 text, and only the exact text "true" switches on child queries.
    if (hid) {
        feature->setHid(tvp::u16tol(hid->c_str(), nullptr, 10));
    }
    if (queryProps && *queryProps == u"true") {
        feature->setQueryChildren(true);
    }
    return feature;
}

void prepareFeatureModel(Feature* root) {
    if (!root) {
        return;
    }
    // The extra reference keeps the root alive through both relations. The relations are sent in
    // this order at level -1, that is, outside any transaction.
    Ref<Feature> hold(root);
    root->relation(kRelationResolve, root, -1);
    root->relation(kRelationPrepare, root, -1);
}

} // namespace tavui
