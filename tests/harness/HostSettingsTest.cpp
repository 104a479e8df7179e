// What the settings reader refuses: files it must not read, and values of the wrong shape.
#include "harness/HostSettings.h"
#include "harness/TempDir.h"
#include "tests/fixtures/UnreadableFiles.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// The message of the error that reading the settings text raises, or "" when it is accepted.
std::string refusalOf(const harness::TempDir& dir, const std::string& text) {
    try {
        harness::HostSettings::fromFile(dir.write("settings.json", text));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(HostSettings, PipesDevicesDirectoriesAndOversizedFilesAreRefusedAtOnce) {
    harness::TempDir dir;
    unreadable::HangGuard guard;
    for (const unreadable::Case& c : unreadable::cases(dir, 16u << 20)) {
        SCOPED_TRACE(c.what);
        try {
            harness::HostSettings::fromFile(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(c.path + ": cannot be read: " + c.reason, 0), 0u) << message;
        }
    }
}

TEST(HostSettings, ValuesOfTheWrongShapeAreErrorsThatSayWhere) {
    harness::TempDir dir;
    const std::pair<const char*, const char*> bad[] = {
        // View masks and the printer handle are unsigned 32-bit words.
        {R"({"config": {"20": "notanumber"}})", "kind 20 must be a whole number from 0 to 4294967295"},
        {R"({"config": {"20": -5}})", "kind 20 must be a whole number from 0 to 4294967295"},
        {R"({"config": {"5": -1}})", "kind 5 must be a whole number"},
        {R"({"config": {"50": 4294967296}})", "kind 50 must be a whole number"},
        {R"({"config": {"30": true}})", "kind 30 must be a whole number"},
        // Paths, the device id and the view name are texts.
        {R"({"config": {"0": 3}})", "kind 0 must be a text"},
        {R"({"config": {"1": 1}})", "kind 1 must be a text"},
        // A kind the engine does not ask for takes either, but never a negative number.
        {R"({"config": {"77": -1}})", "kind 77 must be a whole number from 0 to 4294967295"},
        {R"({"config": {"77": [1]}})", "kind 77 must be a text or a whole number"},
        // The registry section has one shape: keys under a root, each an object of values.
        {R"({"registry": []})", "must be an object of keys"},
        {R"({"registry": "HKCU"})", "must be an object of keys"},
        {R"({"registry": {"Software\\Maker": {"A": 1}}})", "does not start with a registry root"},
        {R"({"registry": {"HKCU\\Software": 5}})", "must be an object of values"},
        {R"({"registry": {"HKCU\\Software": {"A": [1]}}})", "must be a text, a whole number or a typed value"},
        {R"({"registry": {"HKCU\\Software": {"A": -1}}})", "needs a whole number from 0 to 4294967295"},
        {R"({"registry": {"HKCU\\Software": {"A": {}}}})", "a typed value holds \"type\" and \"value\""},
        {R"({"registry": {"HKCU\\Software": {"A": {"type": "REG_SZ", "value": "x", "extra": 1}}}})",
         "and nothing else"},
        {R"({"registry": {"HKCU\\Software": {"A": {"type": "REG_NONE", "value": ""}}}})", "unknown type"},
        {R"({"registry": {"HKCU\\Software": {"A": {"type": "REG_BINARY", "value": "0g"}}}})",
         "hexadecimal digits"},
    };
    for (const auto& [text, expected] : bad) {
        SCOPED_TRACE(text);
        const std::string message = refusalOf(dir, text);
        EXPECT_NE(message.find(expected), std::string::npos) << message;
        EXPECT_EQ(message.rfind(dir.file("settings.json") + ": ", 0), 0u) << message;
    }
}

// A document built in code keeps signed numbers signed; the range holds for them too.
TEST(HostSettings, SignedNumbersFromCodeAreHeldToTheSameRange) {
    for (int64_t number : {int64_t(-1), int64_t(4294967296)}) {
        SCOPED_TRACE(number);
        nlohmann::json document = {{"config", {{"20", number}}}};
        EXPECT_THROW(harness::HostSettings::fromJson(document, ""), std::runtime_error);
    }
    nlohmann::json document = {{"config", {{"20", int64_t(4294967295)}}}};
    EXPECT_EQ(std::get<uint32_t>(harness::HostSettings::fromJson(document, "").config().at(20)), 4294967295u);
}

TEST(HostSettings, EveryDocumentedShapeIsAccepted) {
    harness::TempDir dir;
    const char* good = R"({
        "config": {"0": "ui.xml", "1": "Dev", "2": "Main", "3": "ui.js", "4": "ui.rsrc", "5": 0,
                   "20": 4294967295, "30": 0, "40": 1, "50": 2, "77": "either", "78": 7},
        "registry": {
            "HKEY_LOCAL_MACHINE\\Software\\Maker": {
                "Text": "a", "Number": 5, "": "default",
                "Typed": {"type": "REG_EXPAND_SZ", "value": "%TEMP%\\x"},
                "List": {"type": "REG_MULTI_SZ", "value": ["a", "b"]},
                "Big": {"type": "REG_QWORD", "value": 1099511627776},
                "Bytes": {"type": "REG_BINARY", "value": "00ff10"}
            },
            "hkcu\\Software": {}
        }
    })";
    EXPECT_EQ(refusalOf(dir, good), "");
    const harness::HostSettings settings = harness::HostSettings::fromFile(dir.file("settings.json"));
    EXPECT_EQ(std::get<uint32_t>(settings.config().at(20)), 4294967295u);
    EXPECT_EQ(std::get<std::string>(settings.config().at(77)), "either");
    EXPECT_EQ(std::get<uint32_t>(settings.config().at(78)), 7u);
    EXPECT_TRUE(settings.registry().contains("hkcu\\Software"));
}

} // namespace
