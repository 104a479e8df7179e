// Feature model costs: value get and set through a feature, path look-up in deep and wide trees, one
// evaluated transaction in trees of up to 100,000 features, and one change with a fixed number of
// dependents in trees of growing size (its cost must follow the dependents, not the tree). Engine
// figures run beside a baseline over plain C++ data of the same shape, so that the ratio shows the
// model's own overhead.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <tvp/text.h>

#include "entry/uiContext.h"
#include "features/DevFeature.h"
#include "features/ExprFeature.h"
#include "features/Feature.h"
#include "features/FeatureFactory.h"
#include "features/FeatureReader.h"
#include "features/Ref.h"
#include "harness/TestHost.h"

using namespace tavui;

namespace {

Feature* addChild(Feature* parent, const std::u16string& name, int32_t valueType) {
    Ref<Feature> child = Ref<Feature>::adopt(makeFeature(name.c_str(), kTavPlain, valueType, u"0"));
    parent->appendChild(child.get());
    return child.get();
}

// ---- value get and set

void BM_ValueSetGetThroughFeature(benchmark::State& state) {
    Ref<Feature> f = Ref<Feature>::adopt(makeFeature(u"Copies", kTavPlain, kTavLong, u"1"));
    iFeature* feature = f.get();
    int32_t n = 0;
    for (auto _ : state) {
        feature->value()->assignLong(++n);
        int32_t out = 0;
        feature->value()->asLong(&out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ValueSetGetThroughFeature);

// Baseline: the same setting kept in a host-style map keyed by host id.
void BM_ValueSetGetBaselineMap(benchmark::State& state) {
    std::unordered_map<int32_t, int32_t> settings{{12, 1}};
    int32_t n = 0;
    for (auto _ : state) {
        settings[12] = ++n;
        benchmark::DoNotOptimize(settings.find(12)->second);
    }
}
BENCHMARK(BM_ValueSetGetBaselineMap);

// ---- path look-up

struct PlainNode {
    std::u16string name;
    std::vector<PlainNode> children;
};

void BM_FindDeep(benchmark::State& state) {
    int depth = static_cast<int>(state.range(0));
    Ref<Feature> root = Ref<Feature>::adopt(makeFeature(u"Root", kTavDevice, 0, nullptr));
    std::u16string path;
    Feature* at = root.get();
    for (int i = 0; i < depth; ++i) {
        std::u16string name = u"n" + tvp::toU16(i);
        at = addChild(at, name, kTavNone);
        path += u"\\" + name;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->find(path.c_str()));
    }
    state.SetComplexityN(depth);
}
BENCHMARK(BM_FindDeep)->RangeMultiplier(10)->Range(10, 1000)->Complexity();

void BM_FindDeepBaseline(benchmark::State& state) {
    int depth = static_cast<int>(state.range(0));
    PlainNode root{u"Root", {}};
    std::vector<std::u16string> steps;
    PlainNode* at = &root;
    for (int i = 0; i < depth; ++i) {
        at->children.push_back({u"n" + tvp::toU16(i), {}});
        at = &at->children.back();
        steps.push_back(at->name);
    }
    for (auto _ : state) {
        const PlainNode* node = &root;
        for (const std::u16string& step : steps) {
            const PlainNode* next = nullptr;
            for (const PlainNode& c : node->children) {
                if (c.name == step) {
                    next = &c;
                    break;
                }
            }
            node = next;
        }
        benchmark::DoNotOptimize(node);
    }
    state.SetComplexityN(depth);
}
BENCHMARK(BM_FindDeepBaseline)->RangeMultiplier(10)->Range(10, 1000)->Complexity();

void BM_FindWide(benchmark::State& state) {
    int width = static_cast<int>(state.range(0));
    Ref<Feature> root = Ref<Feature>::adopt(makeFeature(u"Root", kTavDevice, 0, nullptr));
    for (int i = 0; i < width; ++i) {
        addChild(root.get(), u"n" + tvp::toU16(i), kTavNone);
    }
    std::u16string last = u"n" + tvp::toU16(width - 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(root->find(last.c_str()));
    }
    state.SetComplexityN(width);
}
BENCHMARK(BM_FindWide)->RangeMultiplier(10)->Range(10, 100000)->Complexity();

void BM_FindWideBaseline(benchmark::State& state) {
    int width = static_cast<int>(state.range(0));
    std::vector<std::u16string> names;
    for (int i = 0; i < width; ++i) {
        names.push_back(u"n" + tvp::toU16(i));
    }
    std::u16string last = names.back();
    for (auto _ : state) {
        const std::u16string* found = nullptr;
        for (const std::u16string& n : names) {
            if (n == last) {
                found = &n;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(width);
}
BENCHMARK(BM_FindWideBaseline)->RangeMultiplier(10)->Range(10, 100000)->Complexity();

// ---- one evaluated transaction

// A tree of `count` features, ten children per feature, breadth first; returns the last one made.
Feature* buildTree(Feature* root, int count) {
    std::vector<Feature*> made{root};
    for (size_t parent = 0; static_cast<int>(made.size()) < count; ++parent) {
        for (int k = 0; k < 10 && static_cast<int>(made.size()) < count; ++k) {
            made.push_back(
                addChild(made[parent], u"f" + tvp::toU16(static_cast<int64_t>(made.size())), kTavLong));
        }
    }
    return made.back();
}

void BM_EvalAfterOneChange(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    auto* context = static_cast<uiContext*>(getDevIC());
    Ref<Feature> root = Ref<Feature>::adopt(makeFeature(u"Device", kTavDevice, 0, nullptr));
    Feature* leaf = buildTree(root.get(), count);
    leaf->setHid(1);
    context->setFeatureRoot(root.get());
    harness::TestHost host;
    host.attach(context);
    int32_t n = 0;
    for (auto _ : state) {
        context->openTransaction();
        leaf->value()->assignLong(++n);
        context->evalTransaction();
        context->closeTransaction();
    }
    state.SetComplexityN(count);
    host.detach();
    context->setFeatureRoot(nullptr);
    context->release();
}
BENCHMARK(BM_EvalAfterOneChange)->RangeMultiplier(10)->Range(10, 100000)->Complexity();

// Baseline: the three pre-order walks of a plain tree of the same shape, touching each node.
void BM_EvalBaselineThreeWalks(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    struct Node {
        int32_t value = 0;
        std::vector<int> children;
    };
    std::vector<Node> nodes(1);
    for (size_t parent = 0; static_cast<int>(nodes.size()) < count; ++parent) {
        for (int k = 0; k < 10 && static_cast<int>(nodes.size()) < count; ++k) {
            nodes[parent].children.push_back(static_cast<int>(nodes.size()));
            nodes.emplace_back();
        }
    }
    std::vector<int> stack;
    for (auto _ : state) {
        nodes.back().value++;
        for (int pass = 0; pass < 3; ++pass) {
            stack.assign(1, 0);
            while (!stack.empty()) {
                int at = stack.back();
                stack.pop_back();
                benchmark::DoNotOptimize(nodes[at].value);
                for (auto it = nodes[at].children.rbegin(); it != nodes[at].children.rend(); ++it) {
                    stack.push_back(*it);
                }
            }
        }
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_EvalBaselineThreeWalks)->RangeMultiplier(10)->Range(10, 100000)->Complexity();

// ---- one change with a fixed number of dependents

constexpr int kDependents = 10;

// One setting that ten expressions compare, in a tree of `count` features: one transaction per
// iteration changes the setting, evaluates (the expressions recompute and change in turn) and closes.
void BM_ChangeWithTenDependents(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    auto* context = static_cast<uiContext*>(getDevIC());
    Ref<Feature> root = Ref<Feature>::adopt(makeFeature(u"Device", kTavDevice, 0, nullptr));
    Feature* setting = buildTree(root.get(), count - kDependents - 1);
    setting->setHid(1);
    Feature* rules = addChild(root.get(), u"Rules", kTavNone);
    std::u16string path = setting->pathFromRoot();
    for (int i = 0; i < kDependents; ++i) {
        Ref<Feature> rule = Ref<Feature>::adopt(
            new ExprFeature((u"r" + tvp::toU16(i)).c_str(), path.c_str(), nullptr, tvp::toU16(i).c_str(), u"GT"));
        rules->appendChild(rule.get());
    }
    context->setFeatureRoot(root.get());
    prepareFeatureModel(root.get());
    // Expressions hold values as they do in a running view, so that a change reaches them.
    for (const Ref<Feature>& rule : rules->rawChildren()) {
        bool truth = false;
        rule->value()->asBool(&truth);
    }
    harness::TestHost host;
    host.attach(context);
    int32_t n = 0;
    for (auto _ : state) {
        context->openTransaction();
        // Alternates around the constants, so that every expression changes its truth each time.
        setting->value()->assignLong((++n & 1) ? kDependents : -1);
        context->evalTransaction();
        context->closeTransaction();
        host.clearRequests();
    }
    state.SetComplexityN(count);
    host.detach();
    context->setFeatureRoot(nullptr);
    context->release();
}
BENCHMARK(BM_ChangeWithTenDependents)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

} // namespace
