// One option list changed inside a transaction (open, set, evaluate, close) in a tree of 10,000
// features of which 1,000 option lists have script handlers: once by a script through the feature
// objects and "FeatureContext", and once from C++ on a tree without script objects, in the same run.
// Further sizes show how both grow with the tree: the evaluation visits only the features that hold a
// change record, so neither should grow with it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include <oleauto.h>
#include <tvp/text.h>

#include "entry/uiContext.h"
#include "features/Feature.h"
#include "features/FeatureReader.h"
#include "features/Ref.h"
#include "features/script/FeatureScriptRunner.h"
#include "harness/TempDir.h"
#include "harness/TestHost.h"

using namespace tavui;

namespace {

// A device of `features` features: option lists of three options (five features each) under "Lists",
// the rest plain numbers under "Plain".
std::string device(int features, int lists) {
    std::string xml = "<Document><DEVICE id=\"D\"><Lists>";
    for (int i = 0; i < lists; ++i) {
        xml += "<L" + std::to_string(i) + " type=\"option_list\" value=\"A\" hid=\"" + std::to_string(1000 + i) +
               "\"><Options><A/><B/><C/></Options></L" + std::to_string(i) + ">";
    }
    xml += "</Lists><Plain>";
    for (int i = 0; i < features - lists * 5 - 3; ++i) {
        xml += "<N" + std::to_string(i) + " type=\"long\" value=\"0\"/>";
    }
    return xml + "</Plain></DEVICE></Document>";
}

struct Model {
    explicit Model(int features, int lists) {
        context = static_cast<uiContext*>(getDevIC());
        host.attach(context);
        std::string path = dir.write("ui.xml", device(features, lists));
        root = Ref<Feature>::adopt(readFeatures(path.c_str(), u"D", context));
        context->setFeatureRoot(root.get());
        prepareFeatureModel(root.get());
    }
    ~Model() {
        context->setFeatureRoot(nullptr);
        root.reset();
        host.detach();
        context->release();
    }
    harness::TempDir dir;
    harness::TestHost host;
    uiContext* context = nullptr;
    Ref<Feature> root;
};

constexpr int kHandlers = 1000;

void BM_ScriptedOptionChangeInTransaction(benchmark::State& state) {
    const int features = static_cast<int>(state.range(0));
    const int lists = features / 10;
    Model model(features, lists);
    FeatureScriptRunner runner;
    if (!runner.open(model.context, model.root.get(), u"dev")) {
        state.SkipWithError("no script engine");
        return;
    }
    std::u16string code = u"var heard = 0; function count(s, c) { ++heard; }\n"
                          u"for (var i = 0; i < " + tvp::toU16(std::min(lists, kHandlers)) + u"; ++i)"
                          u" dev.Lists['L' + i].AddEventHandler('onChange', count);\n"
                          u"var list = dev.Lists.L" + tvp::toU16(std::min(lists, kHandlers) / 2) + u", flip = false;\n"
                          u"function change() {\n"
                          u"  FeatureContext.openTransaction();\n"
                          u"  flip = !flip;\n"
                          u"  list.setValue(flip ? list.B : list.A);\n"
                          u"  FeatureContext.evalTransaction();\n"
                          u"  FeatureContext.closeTransaction();\n"
                          u"}\n";
    if (!runner.run(code)) {
        state.SkipWithError("the set-up script failed");
        return;
    }
    for (auto _ : state) {
        runner.call(u"change", nullptr);
    }
    // Each change is heard by the one handler of the changed list.
    VARIANT heard;
    VariantInit(&heard);
    runner.run(u"function heardCount() { return heard; }");
    runner.call(u"heardCount", &heard);
    VARIANT number;
    VariantInit(&number);
    VariantChangeType(&number, &heard, 0, VT_R8);
    state.counters["handlerCalls/iteration"] = number.dblVal / double(state.iterations());
    VariantClear(&heard);
    if (!runner.errors().empty()) {
        state.SkipWithError("the script failed");
    }
    state.SetComplexityN(features);
}
BENCHMARK(BM_ScriptedOptionChangeInTransaction)->Arg(2000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The same change made from C++ on a tree whose features have no script objects.
void BM_NativeOptionChangeInTransaction(benchmark::State& state) {
    const int features = static_cast<int>(state.range(0));
    const int lists = features / 10;
    Model model(features, lists);
    Feature* list = Feature::fromInterface(model.root->find((u"Lists\\L" + tvp::toU16(lists / 2)).c_str()));
    iFeature* a = list->find(u"A");
    iFeature* b = list->find(u"B");
    bool flip = false;
    for (auto _ : state) {
        model.context->openTransaction();
        flip = !flip;
        iValue* value = list->value();
        value->setHostApply(true);
        value->assignFeature(flip ? b : a);
        value->setHostApply(false);
        model.context->evalTransaction();
        model.context->closeTransaction();
    }
    state.SetComplexityN(features);
}
BENCHMARK(BM_NativeOptionChangeInTransaction)->Arg(2000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace
