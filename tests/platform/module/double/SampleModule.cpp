// A shared object for the module tests: one export, and resources from the build's resource generator
// (tests/CMakeLists.txt lists them). Its constructor leaves a marker file when
// TAVUI_SAMPLE_MODULE_MARKER names one, so that a test can tell whether anything ran the module.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void markLoad() {
    if (const char* marker = std::getenv("TAVUI_SAMPLE_MODULE_MARKER")) {
        if (std::FILE* file = std::fopen(marker, "w")) {
            std::fclose(file);
        }
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int sampleAnswer() {
    return 42;
}
