// Opening a repository of 20 languages x 2,000 strings (the directory alone) beside reading the file's
// bytes once, and the cost of one resolved label through a two-language chain.
#include "resources/ResourceChain.h"
#include "resources/ResourceWriter.h"

#include "harness/TempDir.h"

#include <tvp/text.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <vector>

using namespace tavui;

namespace {

constexpr int kLanguages = 20;
constexpr int kStrings = 2000;
constexpr int32_t kChosen = 0x0407;

std::u16string nameOf(int i) {
    return u"Label_" + tvp::toU16(i);
}

// Language 0 holds every name; the other 19 (the chosen German block among them) hold every other one,
// so that a chain of German and neutral answers half of the labels from each block.
const std::string& repositoryPath() {
    static harness::TempDir dir;
    static const std::string path = [] {
        ResourceWriter writer;
        for (int l = 0; l < kLanguages; ++l) {
            const int32_t id = l == 0 ? 0 : l == 1 ? kChosen : 0x0400 + 0x20 + l;
            for (int i = l == 0 ? 0 : 1; i < kStrings; i += l == 0 ? 1 : 2) {
                writer.addString(id, nameOf(i),
                                 u"Text of label " + tvp::toU16(i) + u" in language " + tvp::toU16(id));
            }
        }
        return dir.write("bench.rsrc", writer.bytes());
    }();
    return path;
}

void BM_ReadFileBytes(benchmark::State& state) {
    const std::string& path = repositoryPath();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::vector<char> bytes(size_t(in.tellg()));
        in.seekg(0);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadFileBytes);

void BM_OpenRepositoryDirectory(benchmark::State& state) {
    const std::string& path = repositoryPath();
    for (auto _ : state) {
        ResourceChain chain(path);
        benchmark::DoNotOptimize(chain.repository().file().directory().size());
    }
}
BENCHMARK(BM_OpenRepositoryDirectory);

// Start-up as the engine does it: open, then load the chosen and the neutral block.
void BM_OpenAndLoadTwoLanguages(benchmark::State& state) {
    const std::string& path = repositoryPath();
    for (auto _ : state) {
        ResourceChain chain(path);
        chain.addLanguage(kChosen);
        chain.addLanguage(0);
        benchmark::DoNotOptimize(chain.languages().size());
    }
}
BENCHMARK(BM_OpenAndLoadTwoLanguages);

// One label per iteration, cycling through found-in-German, found-in-neutral and unknown references.
void BM_ResolveLabel(benchmark::State& state) {
    ResourceChain chain(repositoryPath());
    chain.addLanguage(kChosen);
    chain.addLanguage(0);
    std::vector<std::u16string> labels;
    for (int i = 0; i < kStrings + kStrings / 10; ++i) {
        labels.push_back(u"!" + nameOf(i));
    }
    std::u16string out;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chain.resolveText(labels[next], out, true));
        next = next + 1 == labels.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResolveLabel);

// The baseline for a label: one search of a single ordered map of the same names, and a copy of the text.
void BM_MapLookupBaseline(benchmark::State& state) {
    std::map<std::u16string, std::u16string, std::less<>> table;
    for (int i = 0; i < kStrings; ++i) {
        table.emplace(nameOf(i), u"Text of label " + tvp::toU16(i) + u" in language 0");
    }
    std::vector<std::u16string> names;
    for (int i = 0; i < kStrings + kStrings / 10; ++i) {
        names.push_back(nameOf(i));
    }
    std::u16string out;
    size_t next = 0;
    for (auto _ : state) {
        auto it = table.find(names[next]);
        if (it != table.end()) {
            out = it->second;
        }
        benchmark::DoNotOptimize(out.data());
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapLookupBaseline);

} // namespace
