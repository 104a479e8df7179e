// A shared object for the module tests: one export and one resource, registered while it is loaded.
// (Built by tests/com/extra.cmake; the .cc extension keeps it out of the test program itself.)
#include <libloaderapi.h>

#include <tvp/module.h>

namespace {
const char kGreeting[] = "hello";
const tvp::ResourceRegistration kGreetingResource(kGreeting, u"SAMPLE", MAKEINTRESOURCEW(7), kGreeting, 5);
} // namespace

extern "C" __attribute__((visibility("default"))) int sampleAnswer() {
    return 42;
}
