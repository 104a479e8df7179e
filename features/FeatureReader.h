// The feature description reader: builds the feature tree of one device from the "DEVICE" element of
// that id in a UI document, leaving out the elements whose "view" attribute does not match the host's
// four view masks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavui {

class Feature;
class ModelHost;
class TvXmlNode;

class FeatureReader {
public:
    static constexpr uint32_t kAllBits = 0xFFFFFFFFu;

    // The masks are asked of the host once the device's element has been found (Config kinds
    // kTavConfigViewMask1 to 4, in this order); each answer that reads as an unsigned 32-bit number
    // replaces its mask. Without a host they stay all bits.
    explicit FeatureReader(ModelHost* host);
    // The masks as given (for tools and tests that have no host).
    FeatureReader(uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4);

    // The new root (count 1) named deviceId, or null when the document cannot be loaded or no
    // "Document" holds a "DEVICE" of that id. documentPath is narrow text in the system code page.
    Feature* read(const char* documentPath, const char16_t* deviceId);

    // True when an element with this "view" attribute (null: none) belongs to the view.
    bool included(const std::u16string* view) const;
    uint32_t mask(int index) const { return m_masks[index]; }

    // The numbers of a "view" text as "%u,%u,%u,%u" reads them, after every "*" has become "-1" (all
    // bits): up to four, each optionally preceded by blanks and a sign, separated by a "," that follows
    // the number at once. Reading stops at the first text that does not fit. Answers how many were read.
    static int viewNumbers(std::u16string_view text, uint32_t numbers[4]);

private:
    void askMasks();
    // Builds the children of parent from the element children of node, in document order.
    void buildChildren(Feature* parent, TvXmlNode& node);

    ModelHost* m_host = nullptr;
    uint32_t m_masks[4] = {kAllBits, kAllBits, kAllBits, kAllBits};
};

// The feature tree of the device, read with the host's view masks (host may be null: all bits).
Feature* readFeatures(const char* documentPath, const char16_t* deviceId, ModelHost* host);

// One element to one feature (count 1), or null: an "expr" without "op" makes nothing.
Feature* makeFeatureFromElement(TvXmlNode& element);

// What start-up does with a freshly loaded model: relation 5 (references resolve, expressions and
// constraints start listening) and then relation 6 (expression constants are prepared), sent to the
// root with the root as sender, outside any transaction.
void prepareFeatureModel(Feature* root);

} // namespace tavui
