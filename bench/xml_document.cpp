// Loading and walking a large UI document through TvXmlDocument, against a plain libxml2 parse of the
// same file in the same run (once parse only, once parse plus a walk of the raw tree that reads every
// name and attribute value). The ratios of CPU time per iteration are printed after the runs.
#include "harness/TempDir.h"
#include "view/TvXmlDocument.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

using namespace tavui;

namespace {

// Frames of panes of panels of widgets, each with its property assignments, and a device with a
// large feature tree: about 8,700 elements.
std::string generateDocument() {
    // The document opens with one FONT in DEFAULTS. Adding the three top elements to 8 frames of
    // 580 elements each and a device of 4,101 gives 8,744 elements.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document>\n  <DEFAULTS>\n"
                      "    <FONT id=\"$Font$Sizing\" fnt=\"Tahoma,8\"/>\n  </DEFAULTS>\n";
    // Each frame has a title, a menu bar of 5 menus of 6 greyed items, and 3 panes. Each pane
    // holds 4 pages of 20 combo-box widgets, and each widget carries one AT element.
    for (int f = 0; f < 8; ++f) {
        std::string fr = "fr" + std::to_string(f);
        xml += "  <FR id=\"" + fr + "\" cls=\"cpsuiFrame\">\n    <AT lb=\"!Title" + fr + "\"/>\n";
        xml += "    <MB id=\"mb" + fr + "\">\n";
        for (int m = 0; m < 5; ++m) {
            xml += "      <MU id=\"mu" + std::to_string(m) + "\"><AT lb=\"~Menu\"/>";
            for (int i = 0; i < 6; ++i) {
                xml += "<MI id=\"mi" + std::to_string(m * 10 + i) +
                       "\"><AT lb=\"!Item\" sy=\"MF_GRAYED\"/></MI>";
            }
            xml += "</MU>\n";
        }
        xml += "    </MB>\n";
        for (int p = 0; p < 3; ++p) {
            xml += "    <PN id=\"pn" + std::to_string(p) + "\" cls=\"SimplePane\">\n";
            for (int l = 0; l < 4; ++l) {
                std::string pl = "pg" + std::to_string(p) + "_" + std::to_string(l);
                xml += "      <PL id=\"" + pl + "\" cls=\"cpsuiPropPage\">\n        <AT lb=\"!Tab" + pl +
                       "\" rct=\"0,0,252,218\"/>\n";
                for (int w = 0; w < 20; ++w) {
                    std::string id = "wg" + pl + "_" + std::to_string(w);
                    // The widget's y coordinate steps by 10, so widget 3 gets rct="7,30,120,80".
                    xml +=
                        "        <WG id=\"" + id + "\" cls=\"CmsComboBox\">\n          <AT lb=\"!" + id +
                        "\" rct=\"7," + std::to_string(w * 10) +
                        ",120,80\" sy=\"WS_CHILD,WS_VISIBLE,WS_TABSTOP,CBS_DROPDOWNLIST\"/>\n        </WG>\n";
                }
                xml += "      </PL>\n";
            }
            xml += "    </PN>\n";
        }
        xml += "  </FR>\n";
    }
    xml += "  <DEVICE id=\"BenchLaser\">\n";
    for (int g = 0; g < 100; ++g) {
        // Group and option element names carry their numbers, so names differ throughout the tree.
        // The hid of option k in group g is g * 100 + k, for example 305 for group 3, option 5.
        xml += "    <Group" + std::to_string(g) + ">\n";
        for (int k = 0; k < 8; ++k) {
            xml += "      <Opt" + std::to_string(k) + " type=\"option_list\" value=\"A\" hid=\"" +
                   std::to_string(g * 100 + k) + "\"><Options><A/><B/><C/></Options></Opt" +
                   std::to_string(k) + ">\n";
        }
        xml += "    </Group" + std::to_string(g) + ">\n";
    }
    xml += "  </DEVICE>\n</Document>\n";
    return xml;
}

// The function-local statics write the file once, on the first call, and every benchmark then
// reads that same file.
const std::string& documentPath() {
    static harness::TempDir dir;
    static const std::string path = dir.write("bench.xml", generateDocument());
    return path;
}

// Visits every node and reads every name and value; answers the number of nodes, attributes included.
size_t walk(TvXmlNode& node, size_t& textUnits) {
    // One per node, plus one per attribute below.
    size_t nodes = 1;
    textUnits += node.name().size() + node.value().size();
    for (TvXmlNode& attribute : node.attributes()) {
        textUnits += attribute.name().size() + attribute.value().size();
        ++nodes;
    }
    for (TvXmlNode& child : node.children()) {
        nodes += walk(child, textUnits);
    }
    return nodes;
}

size_t walkRaw(xmlDocPtr doc, xmlNodePtr node) {
    // The result mixes node counts with name and value lengths. It only keeps the walk from being
    // optimised away and is not comparable with walk's count.
    size_t seen = 1;
    // The document node enters cast from xmlDocPtr, so properties are read only from element
    // nodes.
    for (xmlAttrPtr attr = node->type == XML_ELEMENT_NODE ? node->properties : nullptr; attr;
         attr = attr->next) {
        // The attribute's value is held as child text nodes. This builds it into a new string,
        // which must be freed with xmlFree.
        xmlChar* value = xmlNodeListGetString(doc, attr->children, 1);
        seen += xmlStrlen(attr->name) + xmlStrlen(value);
        xmlFree(value);
    }
    for (xmlNodePtr child = node->children; child; child = child->next) {
        seen += xmlStrlen(child->name) + walkRaw(doc, child);
    }
    return seen;
}

void TvXmlDocumentLoadAndWalk(benchmark::State& state) {
    const std::string& path = documentPath();
    size_t nodes = 0;
    for (auto _ : state) {
        // A fresh document is built in each iteration and destroyed at the end of the loop body,
        // so freeing it is timed too.
        TvXmlDocument document;
        document.load(path.c_str());
        size_t textUnits = 0;
        nodes = walk(document.root(), textUnits);
        benchmark::DoNotOptimize(textUnits);
    }
    // The node count comes from the last iteration. It includes attributes and is the same for
    // every iteration, because the file does not change.
    state.counters["nodes"] = double(nodes);
}
BENCHMARK(TvXmlDocumentLoadAndWalk)->Unit(benchmark::kMillisecond);

// The load alone, to tell the parser's share from the wrappers'.
void TvXmlDocumentLoad(benchmark::State& state) {
    const std::string& path = documentPath();
    for (auto _ : state) {
        TvXmlDocument document;
        document.load(path.c_str());
        benchmark::DoNotOptimize(&document);
    }
}
BENCHMARK(TvXmlDocumentLoad)->Unit(benchmark::kMillisecond);

void Libxml2Parse(benchmark::State& state) {
    const std::string& path = documentPath();
    for (auto _ : state) {
        // XML_PARSE_NOBLANKS drops whitespace-only text between elements, and XML_PARSE_NONET
        // forbids network access while parsing.
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        benchmark::DoNotOptimize(doc);
        // Freeing is timed as well, which keeps this run level with the TvXmlDocument runs that
        // destroy their document.
        xmlFreeDoc(doc);
    }
}
BENCHMARK(Libxml2Parse)->Unit(benchmark::kMillisecond);

void Libxml2ParseAndWalk(benchmark::State& state) {
    const std::string& path = documentPath();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        size_t seen = walkRaw(doc, reinterpret_cast<xmlNodePtr>(doc));
        benchmark::DoNotOptimize(seen);
        xmlFreeDoc(doc);
    }
}
BENCHMARK(Libxml2ParseAndWalk)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Stores the CPU seconds per iteration under the benchmark's function name, then hands the
    // runs to the console output. For example, 2.4 s accumulated over 200 iterations stores 0.012.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark; without, its single run does.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_fromMedian.count(name)) {
                m_seconds[name] = run.cpu_accumulated_time / double(run.iterations);
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                       run.iterations > 0) {
                m_seconds[name] = run.cpu_accumulated_time / double(run.iterations);
                m_fromMedian.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // A pair is skipped when either name has no stored time, as when a filter left it out, or when
    // the baseline's time is zero. For example, 0.012 over 0.008 prints 1.50.
    void printRatios() const {
        const std::pair<const char*, const char*> pairs[] = {
            {"TvXmlDocumentLoadAndWalk", "Libxml2ParseAndWalk"},
            {"TvXmlDocumentLoadAndWalk", "Libxml2Parse"},
            {"TvXmlDocumentLoad", "Libxml2Parse"},
        };
        for (const auto& [name, baseline] : pairs) {
            auto ours = m_seconds.find(name);
            auto base = m_seconds.find(baseline);
            if (ours != m_seconds.end() && base != m_seconds.end() && base->second > 0) {
                std::printf("ratio %s / %s: %.2f\n", name, baseline, ours->second / base->second);
            }
        }
    }

private:
    // Seconds per iteration, keyed by function name.
    std::map<std::string, double> m_seconds;
    // Names whose stored time came from a median; later single runs do not overwrite them.
    std::set<std::string> m_fromMedian;
};

} // namespace

// A hand-written main is needed to pass the ratio reporter in and to print the ratios once every
// benchmark has reported.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
