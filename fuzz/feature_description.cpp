// Arbitrary documents through the feature description reader: the model is loaded and wired up as
// start-up does, then every feature's value is read, expressions and constraints included. Loading may
// give no model; it must never crash, hang or leak.
//
// The first byte chooses how the rest is used: odd values wrap it in a "Document" with a "DEVICE" of
// the id the reader asks for, so that most inputs reach the feature elements; even values take it as
// the whole document. The second byte gives the first view mask.
#include "entry/uiContext.h"
#include "features/Feature.h"
#include "features/FeatureReader.h"
#include "features/Ref.h"
#include "harness/TempDir.h"
#include "harness/TestHost.h"

#include <tvp/testing/MessageBoxPolicy.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace tavui;

namespace {

void readEveryValue(Feature* feature, std::set<Feature*>& onPath, size_t& budget) {
    if (budget == 0) {
        return;
    }
    --budget;
    Ref<Feature> hold(feature);
    feature->kind();
    feature->hid();
    if (iValueArray* array = feature->valueArray()) {
        uint32_t count = 0;
        if (array->elementCount(&count) == 0) {
            for (uint32_t i = 0; i < count; ++i) {
                iValue* element = nullptr;
                array->elementAt(&element, i);
                int64_t n = 0;
                element->asInt64(&n);
            }
        }
    } else if (iValue* value = feature->value()) {
        TypedValue::Payload raw{};
        value->asRaw(&raw);
        const char16_t* text = nullptr;
        value->asText(&text);
    }
    if (iPropertyIterator* walk = feature->children()) {
        for (walk->first(); walk->valid(); walk->next()) {
            walk->current()->name();
        }
        walk->release();
    }
    Feature* base = feature->lookupBase();
    if (!onPath.insert(base).second) {
        return;
    }
    std::vector<Ref<Feature>> children = base->rawChildren();
    for (const Ref<Feature>& child : children) {
        readEveryValue(child.get(), onPath, budget);
    }
    onPath.erase(base);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    static harness::TempDir dir;
    static const std::string path = dir.file("ui.xml");
    std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    if (data[0] & 1) {
        body = "<Document><DEVICE id=\"D\">" + body + "</DEVICE></Document>";
    }
    dir.write("ui.xml", body);

    tvp::MessageBoxPolicy::Scope boxes;
    harness::TestHost host;
    host.setConfigNumber(kTavConfigViewMask1, data[1] == 0 ? 0xFFFFFFFFu : data[1]);
    // A few host ids the host knows, so that host-given values take part too.
    host.setFeatureText(1, u"1");
    host.setFeatureText(2, u"true");
    host.setFeatureText(3, u"Letter");
    auto* context = static_cast<uiContext*>(getDevIC());
    host.attach(context);
    {
        Ref<Feature> root = Ref<Feature>::adopt(readFeatures(path.c_str(), u"D", context));
        if (root) {
            context->setFeatureRoot(root.get());
            prepareFeatureModel(root.get());
            std::set<Feature*> onPath;
            // References multiply what is walked; the budget keeps one input's work bounded.
            size_t budget = 200000;
            readEveryValue(root.get(), onPath, budget);
        }
    }
    host.detach();
    context->release();
    return 0;
}
