// The printers a host or a test defines for the spooler functions of winspool.h, and what was written
// to them.
#pragma once

#include <tvp/export.h>

#include <windef.h>

#include <map>
#include <string>
#include <vector>

namespace tvp {

struct PrinterData {
    DWORD type{0}; // REG_SZ, REG_DWORD, REG_BINARY, ...
    std::vector<BYTE> bytes;
};

struct PrinterDefinition {
    std::u16string name;
    std::u16string ports;  // comma-separated
    std::u16string driver;
    DWORD attributes{0};
    // By key, then by value name; GetPrinterDataW reads the key "PrinterDriverData".
    std::map<std::u16string, std::map<std::u16string, PrinterData>> data;
    // GetPrinterW and GetPrinterA fail with ERROR_ACCESS_DENIED, as when the information cannot be read.
    bool refuseInformation{false};
};

struct PrinterDataWrite {
    HANDLE printer;
    std::u16string key;
    std::u16string name;
    PrinterData value;
};

TVP_EXPORT extern const char16_t kPrinterDriverData[]; // u"PrinterDriverData"

// Value constructors: texts are stored with their terminating zero.
TVP_EXPORT PrinterData printerText(std::u16string_view text);
TVP_EXPORT PrinterData printerDword(DWORD value);
TVP_EXPORT PrinterData printerBinary(std::vector<BYTE> bytes);

// Defines a printer and answers its handle, a value that fits 32 bits as a host hands it over. A
// definition with the name of an existing one replaces it under the same handle.
TVP_EXPORT HANDLE definePrinter(const PrinterDefinition& printer);
// Removes the printer; handles opened on it then name nothing.
TVP_EXPORT void removePrinter(HANDLE printer);
TVP_EXPORT void removeAllPrinters();
// Every SetPrinterData(Ex)W that succeeded, in order; the data is also stored.
TVP_EXPORT std::vector<PrinterDataWrite> printerDataWrites();

// The user's locale as GetLocaleInfoW answers it for LOCALE_USER_DEFAULT.
struct UserLocale {
    LANGID langId{1033};
    std::u16string decimalSeparator{u"."};
    std::u16string thousandSeparator{u","};
    int country{1};
};
// Sets the user's locale (and the language GetUserDefaultLangID answers); returns the previous one.
TVP_EXPORT UserLocale setUserLocale(const UserLocale& locale);
TVP_EXPORT UserLocale userLocale();

} // namespace tvp
