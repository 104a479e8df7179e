// The spooler functions over printers the host defines.
#include <windows.h>
#include <winreg.h>
#include <winspool.h>

#include <tvp/testing/printers.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Printers : public ::testing::Test {
protected:
    // Every test starts from a single printer. Its LangId and Manufacturer sit under
    // kPrinterDriverData, while Flag sits under another key.
    void SetUp() override {
        tvp::removeAllPrinters();
        tvp::PrinterDefinition p;
        p.name = u"Office Laser";
        p.ports = u"USB001,FILE:";
        p.driver = u"Sample Driver";
        p.attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
        p.data[tvp::kPrinterDriverData][u"LangId"] = tvp::printerDword(1031);
        p.data[tvp::kPrinterDriverData][u"Manufacturer"] = tvp::printerText(u"A Very Long Maker Name");
        p.data[u"Other"][u"Flag"] = tvp::printerBinary({7});
        host = tvp::definePrinter(p);
    }
    void TearDown() override { tvp::removeAllPrinters(); }

    // The handle definePrinter returns, which is distinct from any handle OpenPrinterW gives out.
    HANDLE host{nullptr};
};

TEST_F(Printers, HandlesAreThirtyTwoBitAndOpenFindsPrintersByNameWithoutRegardToCase) {
    ASSERT_NE(host, nullptr);
    // Handles must fit in 32 bits.
    EXPECT_LE(reinterpret_cast<uintptr_t>(host), 0xFFFFFFFFu);
    HANDLE opened = nullptr;
    std::u16string name = u"OFFICE laser";
    // OpenPrinterW takes a non-const pointer, hence a mutable string. The lookup ignores case.
    ASSERT_TRUE(OpenPrinterW(name.data(), &opened, nullptr));
    EXPECT_NE(opened, host);
    DWORD value = 0, type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(opened, const_cast<LPWSTR>(u"LangId"), &type, reinterpret_cast<BYTE*>(&value),
                              sizeof value, &needed),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(value, 1031u);
    EXPECT_TRUE(ClosePrinter(opened));
    // A closed handle names nothing; the host's handle stays, even when closed.
    EXPECT_EQ(GetPrinterDataW(opened, const_cast<LPWSTR>(u"LangId"), &type, reinterpret_cast<BYTE*>(&value),
                              sizeof value, &needed),
              DWORD(ERROR_INVALID_HANDLE));
    // A second close of the same handle fails.
    EXPECT_FALSE(ClosePrinter(opened));
    // The host's handle still answers after ClosePrinter, as the comment above says.
    EXPECT_TRUE(ClosePrinter(host));
    EXPECT_EQ(GetPrinterDataW(host, const_cast<LPWSTR>(u"LangId"), &type, reinterpret_cast<BYTE*>(&value),
                              sizeof value, &needed),
              DWORD(ERROR_SUCCESS));

    std::u16string unknown = u"Nobody";
    EXPECT_FALSE(OpenPrinterW(unknown.data(), &opened, nullptr));
    // Besides returning FALSE, a failed open sets the last error and writes nullptr to the handle.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(opened, nullptr);
}

// A null key selects GetPrinterDataW. That call reads only kPrinterDriverData, which is why Flag,
// stored under "Other", is not found without the Ex form.
TEST_F(Printers, PrinterDataAnswersEachDocumentedResult) {
    struct Case {
        const char16_t* key; // null: GetPrinterDataW
        const char16_t* name;
        DWORD size;
        DWORD result;
        DWORD type;
        DWORD needed;
    };
    const Case cases[] = {
        {nullptr, u"LangId", 4, ERROR_SUCCESS, REG_DWORD, 4},
        {nullptr, u"langid", 4, ERROR_SUCCESS, REG_DWORD, 4},
        {nullptr, u"LangId", 2, ERROR_MORE_DATA, REG_DWORD, 4},
        // 22 characters and the terminating zero do not fit a 24-byte buffer.
        {nullptr, u"Manufacturer", 24, ERROR_MORE_DATA, REG_SZ, 46},
        {nullptr, u"Missing", 4, ERROR_FILE_NOT_FOUND, 0, 0},
        {nullptr, u"Flag", 4, ERROR_FILE_NOT_FOUND, 0, 0},
        {u"Other", u"Flag", 4, ERROR_SUCCESS, REG_BINARY, 1},
        {u"PrinterDriverData", u"LangId", 4, ERROR_SUCCESS, REG_DWORD, 4},
        {u"NoSuchKey", u"LangId", 4, ERROR_FILE_NOT_FOUND, 0, 0},
    };
    for (const Case& c : cases) {
        BYTE buffer[64] = {};
        DWORD type = 0, needed = 0;
        DWORD r = c.key ? GetPrinterDataExW(host, c.key, c.name, &type, buffer, c.size, &needed)
                        : GetPrinterDataW(host, const_cast<LPWSTR>(c.name), &type, buffer, c.size, &needed);
        // The name is widened to bytes unit by unit, which is only readable for ASCII names like
        // these.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(r, c.result);
        // When a value is not found, the test leaves type and needed unchecked.
        if (r != ERROR_FILE_NOT_FOUND) {
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(needed, c.needed);
        }
    }
    DWORD type = 0, needed = 0;
    // A made-up handle value is rejected.
    EXPECT_EQ(GetPrinterDataW(reinterpret_cast<HANDLE>(0x1234), const_cast<LPWSTR>(u"LangId"), &type, nullptr, 0,
                              &needed),
              DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(Printers, WritesAreStoredAndRecorded) {
    BYTE one = 1;
    // Without a key, the write goes to kPrinterDriverData, as the recorded write shows.
    EXPECT_EQ(SetPrinterDataW(host, const_cast<LPWSTR>(u"SWEnable"), REG_BINARY, &one, 1), DWORD(ERROR_SUCCESS));
    BYTE read = 0;
    DWORD type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(host, const_cast<LPWSTR>(u"SWEnable"), &type, &read, 1, &needed), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(read, 1);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // Every write is also logged with its handle, key, name and bytes, so tests can check what was
    // written.
    auto writes = tvp::printerDataWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].printer, host);
    EXPECT_EQ(writes[0].key, tvp::kPrinterDriverData);
    EXPECT_EQ(writes[0].name, u"SWEnable");
    EXPECT_EQ(writes[0].value.bytes, std::vector<BYTE>{1});
}

TEST_F(Printers, LevelTwoInformationInTwoCallsAndBothWidths) {
    DWORD needed = 0;
    // The first call, with no buffer, fails with ERROR_INSUFFICIENT_BUFFER and reports a size
    // larger than the struct, because the strings follow it in the same buffer.
    EXPECT_FALSE(GetPrinterW(host, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_GT(needed, DWORD(sizeof(PRINTER_INFO_2W)));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(host, 2, buffer.data(), needed, &needed));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    EXPECT_EQ(std::u16string(info->pPrinterName), u"Office Laser");
    EXPECT_EQ(std::u16string(info->pPortName), u"USB001,FILE:");
    EXPECT_EQ(std::u16string(info->pDriverName), u"Sample Driver");
    EXPECT_EQ(info->Attributes, DWORD(PRINTER_ATTRIBUTE_ENABLE_BIDI));
    // The texts lie inside the buffer the caller gave.
    EXPECT_GE(reinterpret_cast<const BYTE*>(info->pDriverName), buffer.data());
    EXPECT_LT(reinterpret_cast<const BYTE*>(info->pDriverName), buffer.data() + needed);

    DWORD narrowNeeded = 0;
    // The narrow form computes its own size, since its strings are one byte per character.
    EXPECT_FALSE(GetPrinterA(host, 2, nullptr, 0, &narrowNeeded));
    std::vector<BYTE> narrow(narrowNeeded);
    ASSERT_TRUE(GetPrinterA(host, 2, narrow.data(), narrowNeeded, &narrowNeeded));
    EXPECT_STREQ(reinterpret_cast<const PRINTER_INFO_2A*>(narrow.data())->pPortName, "USB001,FILE:");

    // Only level 2 is answered here, and level 1 fails with ERROR_INVALID_LEVEL.
    EXPECT_FALSE(GetPrinterW(host, 1, buffer.data(), needed, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));
}

TEST_F(Printers, InformationThatCannotBeReadFails) {
    tvp::PrinterDefinition p;
    p.name = u"Locked";
    p.refuseInformation = true;
    // refuseInformation makes GetPrinterW fail with ERROR_ACCESS_DENIED while the handle stays
    // valid. After removePrinter, the same handle is invalid.
    HANDLE locked = tvp::definePrinter(p);
    DWORD needed = 0;
    BYTE buffer[512];
    EXPECT_FALSE(GetPrinterW(locked, 2, buffer, sizeof buffer, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    tvp::removePrinter(locked);
    EXPECT_FALSE(GetPrinterW(locked, 2, buffer, sizeof buffer, &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(UserLocale, LocaleInfoFollowsTheUsersSettings) {
    tvp::UserLocale german;
    german.langId = 1031;
    german.decimalSeparator = u",";
    german.thousandSeparator = u".";
    german.country = 49;
    // Returns the settings it replaces, which the test restores at the end.
    const tvp::UserLocale previous = tvp::setUserLocale(german);
    EXPECT_EQ(GetUserDefaultLangID(), 1031);
    char16_t buffer[8];
    // The count includes the terminating zero: "," is 1 unit, plus 1, gives 2.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 4), 2);
    EXPECT_EQ(std::u16string(buffer), u",");
    EXPECT_EQ(GetLocaleInfoW(1031, LOCALE_STHOUSAND, buffer, 4), 2);
    EXPECT_EQ(std::u16string(buffer), u".");
    // The length first, then the value.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0), 3);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buffer, 3), 3);
    EXPECT_EQ(std::u16string(buffer), u"49");
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buffer, 2), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // The language is given as four hex digits: 1031 is 0x0407, so "0407" plus the zero gives 5.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, buffer, 8), 5);
    EXPECT_EQ(std::u16string(buffer), u"0407");
    DWORD number = 0;
    // LOCALE_RETURN_NUMBER writes a DWORD into the buffer, and sizes are counted in WCHARs, so 2
    // means 4 bytes.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                             reinterpret_cast<LPWSTR>(&number), 2),
              2);
    EXPECT_EQ(number, 49u);
    // Another locale answers as English (United States).
    EXPECT_EQ(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL, buffer, 4), 2);
    EXPECT_EQ(std::u16string(buffer), u".");
    // An unknown LCTYPE returns 0 and sets ERROR_INVALID_FLAGS.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x7777, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    tvp::setUserLocale(previous);
    EXPECT_EQ(GetUserDefaultLangID(), previous.langId);
}

} // namespace
