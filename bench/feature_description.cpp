// Feature description costs on generated devices of 1,000 to 100,000 features: loading the model
// (reader, relations 5 and 6, and the model's release) beside the XML layer's load of the same file, and,
// at 10,000 features, one change of a feature that expressions compare beside a change of a feature
// nobody listens to.
//
// The device of 10,000 features: 500 option lists of four options (3,000 features), 2,500 long
// settings, 500 boolean settings, and 1,000 constraints of an AND over two comparisons (4,000 features),
// grouped under two groups. Constraint i compares option list i % 500 and long setting i % 2500, so every
// option list is compared by two constraints. Other sizes scale every count alike.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "entry/uiContext.h"
#include "features/Feature.h"
#include "features/FeatureReader.h"
#include "features/Ref.h"
#include "harness/TempDir.h"
#include "harness/TestHost.h"
#include "view/TvXmlDocument.h"

using namespace tavui;

namespace {

constexpr int kBaseFeatures = 10000;
constexpr int kLists = 500;
constexpr int kLongs = 2500;
constexpr int kBools = 500;
constexpr int kConstraints = 1000;

std::string generatedDevice(int features) {
    const int lists = kLists * features / kBaseFeatures;
    const int longs = kLongs * features / kBaseFeatures;
    const int bools = kBools * features / kBaseFeatures;
    const int constraints = kConstraints * features / kBaseFeatures;
    std::string x = "<?xml version=\"1.0\"?>\n<Document>\n<DEVICE id=\"Big\">\n<Settings>\n";
    for (int i = 0; i < lists; ++i) {
        std::string n = std::to_string(i);
        x += "<List" + n + " type=\"option_list\" value=\"O0\" hid=\"" + std::to_string(1000 + i) +
             "\"><Options><O0/><O1/><O2/><O3/></Options></List" + n + ">\n";
    }
    for (int i = 0; i < longs; ++i) {
        x += "<Long" + std::to_string(i) + " type=\"long\" value=\"" + std::to_string(i % 10) + "\"/>\n";
    }
    for (int i = 0; i < bools; ++i) {
        x += "<Bool" + std::to_string(i) + " type=\"bool\" value=\"false\" view=\"*,1\"/>\n";
    }
    x += "</Settings>\n<Rules>\n";
    for (int i = 0; i < constraints; ++i) {
        std::string n = std::to_string(i);
        x += "<C" + n +
             " type=\"constraint\"><both type=\"expr\" op=\"AND\">"
             "<opt type=\"expr\" feature=\"\\Settings\\List" +
             std::to_string(i % lists) + "\" op=\"EQ\" value=\"O" + std::to_string(i % 4) +
             "\"/>"
             "<num type=\"expr\" feature=\"\\Settings\\Long" +
             std::to_string(i % longs) + "\" op=\"GTEQ\" value=\"5\"/></both></C" + n + ">\n";
    }
    x += "</Rules>\n</DEVICE>\n</Document>\n";
    return x;
}

const std::string& documentPath(int features = kBaseFeatures) {
    static harness::TempDir dir;
    static std::map<int, std::string> paths;
    auto it = paths.find(features);
    if (it == paths.end()) {
        std::string name = "device" + std::to_string(features) + ".xml";
        it = paths.emplace(features, dir.write(name, generatedDevice(features))).first;
    }
    return it->second;
}

// A context with the test host attached and, when asked, the generated model loaded and wired up.
struct LoadedModel {
    LoadedModel() {
        context = static_cast<uiContext*>(getDevIC());
        host.setConfigNumber(kTavConfigViewMask2, 1);
        host.attach(context);
    }
    ~LoadedModel() {
        root.reset();
        host.detach();
        context->release();
    }
    void load(const std::string& path = documentPath()) {
        root = Ref<Feature>::adopt(readFeatures(path.c_str(), u"Big", context));
        context->setFeatureRoot(root.get());
        prepareFeatureModel(root.get());
    }
    void unload() {
        context->setFeatureRoot(nullptr);
        root.reset();
        host.clearRequests();
    }
    // Reads every constraint once, so that expressions hold values as they do in a running UI.
    void readConstraints() {
        Feature* rules = Feature::fromInterface(root->find(u"Rules"));
        for (const Ref<Feature>& c : rules->rawChildren()) {
            bool v = false;
            c->value()->asBool(&v);
        }
    }
    uiContext* context = nullptr;
    harness::TestHost host;
    Ref<Feature> root;
};

void BM_XmlParseOnly(benchmark::State& state) {
    const std::string& path = documentPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TvXmlDocument document;
        document.load(path.c_str());
        benchmark::DoNotOptimize(document.rootChildren().count());
    }
}
BENCHMARK(BM_XmlParseOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadFeatureModel(benchmark::State& state) {
    const std::string& path = documentPath(static_cast<int>(state.range(0)));
    LoadedModel model;
    for (auto _ : state) {
        model.load(path);
        benchmark::DoNotOptimize(model.root.get());
        model.unload();
    }
}
BENCHMARK(BM_LoadFeatureModel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Flips option list 0 between two options: two constraints' option comparisons recompute, their ANDs
// and constraints follow, and the host takes the value over.
void BM_ChangeComparedFeature(benchmark::State& state) {
    LoadedModel model;
    model.load();
    model.readConstraints();
    Feature* list = Feature::fromInterface(model.root->find(u"\\Settings\\List0"));
    iFeature* options[2] = {list->find(u"O0"), list->find(u"O1")};
    iValue* value = list->value();
    value->setHostApply(true);
    int flip = 0;
    for (auto _ : state) {
        value->assignFeature(options[flip ^= 1]);
        model.host.clearRequests();
    }
}
BENCHMARK(BM_ChangeComparedFeature);

// Baseline: the same kind of change on a long setting that no expression compares (constraints compare
// Long0 to Long999 only).
void BM_ChangeUncomparedFeature(benchmark::State& state) {
    LoadedModel model;
    model.load();
    model.readConstraints();
    Feature* setting = Feature::fromInterface(model.root->find(u"\\Settings\\Long2499"));
    iValue* value = setting->value();
    value->setHostApply(true);
    int flip = 0;
    for (auto _ : state) {
        value->assignLong(flip ^= 1);
        model.host.clearRequests();
    }
}
BENCHMARK(BM_ChangeUncomparedFeature);

} // namespace
