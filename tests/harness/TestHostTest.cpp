// The test host and its settings file.
#include <gtest/gtest.h>

#include <stdexcept>

#include <windows.h>
#include <winreg.h>
#include <winspool.h>

#include "entry/uiContext.h"
#include "features/Feature.h"
#include "features/FeatureFactory.h"
#include "features/DevFeature.h"
#include "features/Ref.h"
#include "harness/HostSettings.h"
#include "harness/TempDir.h"
#include "harness/TestHost.h"

using namespace tavui;

namespace {

// Relative paths at config keys 0 and 4 come back joined to the settings file's directory, the
// absolute path at key 3 comes back as written, and key 1 stays plain text.
TEST(HostSettings, ReadsEverySection) {
    harness::TempDir dir;
    std::string path = dir.write("host.json", R"({
        "config": {"0": "ui.xml", "1": "DeviceId", "3": "/abs/ui.js", "4": "res/ui.rsc", "20": 1, "5": 4294967295},
        "features": {"12": "5", "13": "Letter"},
        "printerData": {"LangId": 1031},
        "registry": {"HKCU": {"Software": "x"}}
    })");
    harness::HostSettings s = harness::HostSettings::fromFile(path);
    EXPECT_EQ(std::get<std::string>(s.config().at(0)), dir.path() + "/ui.xml");
    EXPECT_EQ(std::get<std::string>(s.config().at(1)), "DeviceId");
    EXPECT_EQ(std::get<std::string>(s.config().at(3)), "/abs/ui.js");
    EXPECT_EQ(std::get<std::string>(s.config().at(4)), dir.path() + "/res/ui.rsc");
    // Config numbers are read back as uint32_t, and 4294967295 is the largest value that type
    // holds, so the upper bound must arrive unchanged.
    EXPECT_EQ(std::get<uint32_t>(s.config().at(20)), 1u);
    EXPECT_EQ(std::get<uint32_t>(s.config().at(5)), 4294967295u);
    EXPECT_EQ(s.features().at(13), "Letter");
    // Printer data values are compared as numbers; LangId 1031 must come back as 1031.
    EXPECT_EQ(s.printerData().at("LangId"), 1031);
    EXPECT_TRUE(s.registry().contains("HKCU"));
}

// Each text breaks one rule: it is not JSON or not an object, a config key is not a number, a
// value has the wrong type, a number is fractional or wider than 32 bits, LangId is negative, a
// binary byte is over 255, langId is over 65535, the separator is empty, or the section is
// unknown.
TEST(HostSettings, RefusesMalformedFiles) {
    harness::TempDir dir;
    const char* bad[] = {
        "not json",
        "[1]",
        R"({"config": {"x": "a"}})",
        R"({"config": {"0": true}})",
        R"({"config": {"20": 1.5}})",
        R"({"config": {"20": 99999999999}})",
        R"({"features": {"1": 5}})",
        R"({"printerData": 3})",
        R"({"printerData": {"LangId": -1}})",
        R"({"printerData": {"SWEnable": [256]}})",
        R"({"printer": {"name": 5}})",
        R"({"printer": {"tray": "1"}})",
        R"({"user": {"langId": 70000}})",
        R"({"user": {"decimalSeparator": ""}})",
        R"({"other": {}})",
    };
    for (const char* text : bad) {
        // Labels any failure with the offending text, so the failing input is named in the output.
        SCOPED_TRACE(text);
        // The same file name is rewritten on each pass, so each parse sees only the current text.
        std::string path = dir.write("bad.json", text);
        EXPECT_THROW(harness::HostSettings::fromFile(path), std::runtime_error);
    }
    // A file that does not exist throws the same error type as a malformed one.
    EXPECT_THROW(harness::HostSettings::fromFile(dir.file("missing.json")), std::runtime_error);
}

// The printer and the user's locale of the settings are what the spooler and the locale functions
// answer while the host lives; the printer handle is the host's answer for it.
TEST(TestHost, DefinesItsPrinterAndLocaleInThePlatform) {
    // The language is recorded first, so the test can show it is restored once the host is gone.
    const LANGID languageBefore = GetUserDefaultLangID();
    HANDLE printer = nullptr;
    {
        // The inner scope ends the host's life before the checks that follow it.
        harness::TestHost host(harness::HostSettings::fromJson(nlohmann::json::parse(R"({
            "printer": {"name": "Office", "port": "USB001,FILE:", "driver": "Sample Driver"},
            "printerData": {"LangId": 1031, "Manufacturer": "Acme", "SWEnable": [1]},
            "user": {"langId": 1036, "decimalSeparator": ","}
        })"), ""));
        std::u16string name = u"Office";
        HANDLE opened = nullptr;
        // Opening the printer by name through the spooler shows the printer exists while the host
        // lives.
        ASSERT_TRUE(OpenPrinterW(name.data(), &opened, nullptr));
        EXPECT_TRUE(ClosePrinter(opened));
        // The handle the host answers for the printer kind.
        auto* context = static_cast<uiContext*>(getDevIC());
        host.attach(context);
        printer = context->printerHandle();
        ASSERT_NE(printer, nullptr);
        DWORD value = 0, type = 0, needed = 0;
        // LangId is read back as a 4-byte DWORD holding the number from printerData.
        EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"LangId"), &type, reinterpret_cast<BYTE*>(&value),
                                  sizeof value, &needed),
                  DWORD(ERROR_SUCCESS));
        EXPECT_EQ(value, 1031u);
        // SWEnable was given as the JSON array [1], so it is stored as REG_BINARY, and reading one
        // byte returns the 1.
        BYTE flag = 0;
        EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"SWEnable"), &type, &flag, 1, &needed),
                  DWORD(ERROR_SUCCESS));
        EXPECT_EQ(type, DWORD(REG_BINARY));
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(GetUserDefaultLangID(), 1036);
        char16_t separator[4];
        // The count includes the terminating null: "," plus the terminator gives 2.
        EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 4), 2);
        EXPECT_EQ(std::u16string(separator), u",");
        // The host is detached before the context from getDevIC is released.
        host.detach();
        context->release();
    }
    // After the scope the remembered handle no longer answers, and the user language is back to
    // its earlier value.
    DWORD type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"LangId"), &type, nullptr, 0, &needed),
              DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetUserDefaultLangID(), languageBefore);
}

// Feature values come from the "features" table, keyed by each feature's hid. Procedures are found
// by feature name, and each request is recorded in the order it arrives.
TEST(TestHost, AnswersFromItsTablesAndRecordsInOrder) {
    nlohmann::json doc =
        nlohmann::json::parse(R"({"config": {"2": "Main"}, "features": {"12": "5", "14": "1,2"}})");
    harness::TestHost host(harness::HostSettings::fromJson(doc, ""));
    iContext* context = getDevIC();
    host.attach(context);
    // adopt takes over the reference makeFeature returned without adding one, so reset later drops
    // the only one.
    Ref<Feature> root = Ref<Feature>::adopt(makeFeature(u"Dev", kTavDevice, 0, nullptr));
    static_cast<uiContext*>(context)->setFeatureRoot(root.get());

    Ref<Feature> copies = Ref<Feature>::adopt(makeFeature(u"Copies", kTavPlain, kTavLong, nullptr));
    Ref<Feature> list = Ref<Feature>::adopt(makeFeature(u"List", kTavPlain, kTavLongArray, nullptr));
    Ref<Feature> proc = Ref<Feature>::adopt(makeFeature(u"Reset", kTavProcedure, 0, nullptr));
    for (Feature* f : {copies.get(), list.get(), proc.get()}) {
        root->appendChild(f);
    }
    // The hids 12 and 14 select the table entries "5" and "1,2". Hid 15 has no entry and only
    // identifies the procedure request.
    copies->setHid(12);
    list->setHid(14);
    proc->setHid(15);
    // The procedure assigns 3 to the feature it is given, which is what valueText reads back
    // afterwards.
    host.setProcedure(u"Reset", [](iFeature* f) { return f->value()->assignShort(3); });

    EXPECT_EQ(harness::TestHost::valueText(copies.get()), u"5");
    EXPECT_EQ(harness::TestHost::valueText(list.get()), u"1,2");
    PropertyRequest run{15, kTavRunProcedure, nullptr, proc.get()};
    // resolve answers 0 once the host has run the registered procedure.
    EXPECT_EQ(context->resolve(&run), 0);
    EXPECT_EQ(harness::TestHost::valueText(proc.get()), u"3");
    // With host apply set, the assignment is passed to the host as a take-value request, so the
    // host's table then holds "9" for id 12.
    copies->value()->setHostApply(true);
    copies->value()->assignLong(9);
    EXPECT_EQ(host.featureText(12), u"9");

    // There are four requests: give value for 12, give value for 14, the procedure run, and the
    // take value. Each one must be answered and carry the host's address as its context word.
    const auto& r = host.requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].id, 12);
    EXPECT_EQ(r[0].operation, kTavGiveValue);
    EXPECT_EQ(r[1].id, 14);
    EXPECT_EQ(r[2].operation, kTavRunProcedure);
    EXPECT_EQ(r[2].featureName, u"Reset");
    EXPECT_EQ(r[3].operation, kTavTakeValue);
    for (const auto& request : r) {
        EXPECT_TRUE(request.answered);
        EXPECT_EQ(request.contextWord, &host);
    }
    // Teardown goes in this order: detach, drop the feature tree, then release the context.
    host.detach();
    root.reset();
    context->release();
}

} // namespace
