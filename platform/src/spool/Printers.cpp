// The spooler's printers: the ones the host defines, found by handle or by name, with their level-2
// information and printer data.
#include <winspool.h>

#include <winbase.h>
#include <winerror.h>
#include <winreg.h>

#include <tvp/codepage.h>
#include <tvp/testing/printers.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace tvp {

// The key that GetPrinterDataW and SetPrinterDataW use in place of a caller-given key.
const char16_t kPrinterDriverData[] = u"PrinterDriverData";

namespace {

struct Spooler {
    // Guards every other member. Each entry point takes it once, and helpers such as printerOf
    // expect it held.
    std::mutex lock;
    std::unordered_map<int, PrinterDefinition> printers;  // by number
    std::unordered_map<uintptr_t, int> handles;           // handle value -> printer number
    // Lets a redefinition return the same handle, and lets ClosePrinter leave that handle open.
    std::unordered_map<int, uintptr_t> definedHandles;    // printer number -> the handle definePrinter gave
    // Every successful write, in order, for printerDataWrites to report.
    std::vector<PrinterDataWrite> writes;
    int nextPrinter{1};
    // Handles fit 32 bits (the host passes them as a 32-bit number) and are never 0.
    uintptr_t nextHandle{0x00A00000};
};

Spooler& spooler() {
    static auto* s = new Spooler; // lives to the end of the process
    return *s;
}

// Folds only ASCII a-z to upper case. Any other character must match exactly.
bool equalNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') {
            x = char16_t(x - 32);
        }
        if (y >= u'a' && y <= u'z') {
            y = char16_t(y - 32);
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The printer behind a handle, or null; call with the lock held.
PrinterDefinition* printerOf(Spooler& s, HANDLE handle) {
    auto h = s.handles.find(reinterpret_cast<uintptr_t>(handle));
    if (h == s.handles.end()) {
        return nullptr;
    }
    auto p = s.printers.find(h->second);
    return p == s.printers.end() ? nullptr : &p->second;
}

const PrinterData* findData(const PrinterDefinition& printer, std::u16string_view key, std::u16string_view name) {
    for (const auto& [k, values] : printer.data) {
        if (!equalNoCase(k, key)) {
            continue;
        }
        for (const auto& [n, value] : values) {
            if (equalNoCase(n, name)) {
                return &value;
            }
        }
    }
    return nullptr;
}

DWORD readData(HANDLE handle, std::u16string_view key, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
               LPDWORD needed) {
    Spooler& s = spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    const PrinterDefinition* printer = printerOf(s, handle);
    if (!printer) {
        return ERROR_INVALID_HANDLE;
    }
    // The handle is checked first, so a bad handle reports ERROR_INVALID_HANDLE even when other
    // arguments are null.
    if (!valueName || !needed) {
        return ERROR_INVALID_PARAMETER;
    }
    const PrinterData* value = findData(*printer, key, valueName);
    if (!value) {
        return ERROR_FILE_NOT_FOUND;
    }
    // *needed and *type are set before the size check, so a size query learns both: an 8-byte
    // value asked with size 4 gets *needed 8 and ERROR_MORE_DATA.
    const auto bytes = DWORD(value->bytes.size());
    *needed = bytes;
    if (type) {
        *type = value->type;
    }
    if (size < bytes || (bytes > 0 && !data)) {
        return ERROR_MORE_DATA;
    }
    // An empty value succeeds even with a null buffer.
    if (bytes > 0) {
        std::memcpy(data, value->bytes.data(), bytes);
    }
    return ERROR_SUCCESS;
}

DWORD writeData(HANDLE handle, std::u16string_view key, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size) {
    Spooler& s = spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    PrinterDefinition* printer = printerOf(s, handle);
    if (!printer) {
        return ERROR_INVALID_HANDLE;
    }
    if (!valueName || (size > 0 && !data)) {
        return ERROR_INVALID_PARAMETER;
    }
    PrinterData value{type, std::vector<BYTE>(data, data + size)};
    // Creates the key's entry if missing. An existing value of the same name is overwritten.
    auto& values = printer->data[std::u16string(key)];
    values[valueName] = value;
    // The log records the handle the write came through.
    s.writes.push_back(PrinterDataWrite{handle, std::u16string(key), valueName, std::move(value)});
    return ERROR_SUCCESS;
}

// Lays out a PRINTER_INFO_2 record of either width: the record, then its texts.
template <class Info, class Char>
BOOL fillInfo2(const PrinterDefinition& printer, const std::basic_string<Char> (&texts)[5], LPBYTE buffer,
               DWORD size, LPDWORD needed) {
    // Counted in Char units, so the narrow and wide records differ in size for the same printer.
    size_t total = sizeof(Info);
    for (const auto& t : texts) {
        total += (t.size() + 1) * sizeof(Char);
    }
    // Keeps the total from overflowing the DWORD written to *needed.
    if (total > 0xFFFFFFFFu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *needed = DWORD(total);
    if (!buffer || size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Zeroes every field that is not set below, such as pointers with no text.
    std::memset(buffer, 0, total);
    auto* info = reinterpret_cast<Info*>(buffer);
    // The strings are packed right after the struct, and its pointers point into the caller's
    // buffer. The record stays valid only in place: copying the bytes elsewhere leaves the
    // pointers aimed at the old buffer.
    auto* next = reinterpret_cast<Char*>(buffer + sizeof(Info));
    Char* placed[5];
    for (int i = 0; i < 5; ++i) {
        std::memcpy(next, texts[i].c_str(), (texts[i].size() + 1) * sizeof(Char));
        placed[i] = next;
        next += texts[i].size() + 1;
    }
    info->pPrinterName = placed[0];
    info->pPortName = placed[1];
    info->pDriverName = placed[2];
    info->pPrintProcessor = placed[3];
    info->pDatatype = placed[4];
    info->Attributes = printer.attributes;
    info->Priority = 1;
    info->DefaultPriority = 1;
    return TRUE;
}

BOOL getPrinter(HANDLE handle, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, bool wide) {
    Spooler& s = spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    const PrinterDefinition* printer = printerOf(s, handle);
    if (!printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!needed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only level 2 is served. The order of checks fixes which error wins when several apply.
    if (level != 2) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (printer->refuseInformation) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const std::u16string texts[5] = {printer->name, printer->ports, printer->driver, u"WinPrint", u"RAW"};
    if (wide) {
        return fillInfo2<PRINTER_INFO_2W, char16_t>(*printer, texts, buffer, size, needed);
    }
    // Converted before sizing, so the A record's size counts narrow bytes.
    const std::string narrow[5] = {toNarrow(texts[0]), toNarrow(texts[1]), toNarrow(texts[2]), toNarrow(texts[3]),
                                   toNarrow(texts[4])};
    return fillInfo2<PRINTER_INFO_2A, char>(*printer, narrow, buffer, size, needed);
}

} // namespace

PrinterData printerText(std::u16string_view text) {
    PrinterData d{REG_SZ, {}};
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    d.bytes.assign(bytes, bytes + text.size() * sizeof(char16_t));
    // Two zero bytes make one UTF-16 terminator: u"ab" gives 6 bytes.
    d.bytes.push_back(0);
    d.bytes.push_back(0);
    return d;
}

PrinterData printerDword(DWORD value) {
    PrinterData d{REG_DWORD, std::vector<BYTE>(sizeof value)};
    std::memcpy(d.bytes.data(), &value, sizeof value);
    return d;
}

PrinterData printerBinary(std::vector<BYTE> bytes) { return PrinterData{REG_BINARY, std::move(bytes)}; }

HANDLE definePrinter(const PrinterDefinition& printer) {
    Spooler& s = spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    // Redefining a name, matched without case, replaces the definition in place and returns the
    // first handle. Handles opened earlier keep the printer number, so they see the new
    // definition.
    for (auto& [number, existing] : s.printers) {
        if (equalNoCase(existing.name, printer.name)) {
            existing = printer;
            return reinterpret_cast<HANDLE>(s.definedHandles[number]);
        }
    }
    // Numbers and handles are never reused, even after removal.
    const int number = s.nextPrinter++;
    s.printers[number] = printer;
    const uintptr_t handle = s.nextHandle;
    s.nextHandle += 4;
    s.handles[handle] = number;
    s.definedHandles[number] = handle;
    return reinterpret_cast<HANDLE>(handle);
}

void removePrinter(HANDLE printer) {
    Spooler& s = spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    // Any handle of the printer works. All of its handles are dropped, so later calls through them
    // fail with ERROR_INVALID_HANDLE.
    auto h = s.handles.find(reinterpret_cast<uintptr_t>(printer));
    if (h == s.handles.end()) {
        return;
    }
    const int number = h->second;
    s.printers.erase(number);
    s.definedHandles.erase(number);
    for (auto it = s.handles.begin(); it != s.handles.end();) {
        it = it->second == number ? s.handles.erase(it) : std::next(it);
    }
}

void removeAllPrinters() {
    Spooler& s = spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    // The counters are not reset, so handle values from before a clear never come back.
    s.printers.clear();
    s.handles.clear();
    s.definedHandles.clear();
    s.writes.clear();
}

std::vector<PrinterDataWrite> printerDataWrites() {
    Spooler& s = spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    // Returns a copy taken under the lock.
    return s.writes;
}

} // namespace tvp

extern "C" {

BOOL WINAPI OpenPrinterW(LPWSTR printerName, HANDLE* printer, LPPRINTER_DEFAULTSW) {
    if (!printer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = nullptr;
    if (!printerName) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    tvp::Spooler& s = tvp::spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    // The first printer whose name matches without case gets a new handle. Each open gives another
    // handle to the same printer.
    for (const auto& [number, definition] : s.printers) {
        if (tvp::equalNoCase(definition.name, printerName)) {
            const uintptr_t handle = s.nextHandle;
            s.nextHandle += 4;
            s.handles[handle] = number;
            *printer = reinterpret_cast<HANDLE>(handle);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
}

BOOL WINAPI ClosePrinter(HANDLE printer) {
    tvp::Spooler& s = tvp::spooler();
    std::lock_guard<std::mutex> hold(s.lock);
    const auto value = reinterpret_cast<uintptr_t>(printer);
    auto h = s.handles.find(value);
    if (h == s.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The handle the host was given stays: the host owns it, not whoever opened the printer.
    auto defined = s.definedHandles.find(h->second);
    // Closing the handle definePrinter gave succeeds but leaves it valid.
    if (defined == s.definedHandles.end() || defined->second != value) {
        s.handles.erase(h);
    }
    return TRUE;
}

BOOL WINAPI GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
    return tvp::getPrinter(printer, level, buffer, size, needed, true);
}

BOOL WINAPI GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
    return tvp::getPrinter(printer, level, buffer, size, needed, false);
}

DWORD WINAPI GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                             LPDWORD needed) {
    return tvp::readData(printer, tvp::kPrinterDriverData, valueName, type, data, size, needed);
}

DWORD WINAPI GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type, LPBYTE data,
                               DWORD size, LPDWORD needed) {
    // A null key is refused here, while the non-Ex form always uses the PrinterDriverData key.
    if (!keyName) {
        return ERROR_INVALID_PARAMETER;
    }
    return tvp::readData(printer, keyName, valueName, type, data, size, needed);
}

DWORD WINAPI SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size) {
    return tvp::writeData(printer, tvp::kPrinterDriverData, valueName, type, data, size);
}

DWORD WINAPI SetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type, LPBYTE data,
                               DWORD size) {
    if (!keyName) {
        return ERROR_INVALID_PARAMETER;
    }
    return tvp::writeData(printer, keyName, valueName, type, data, size);
}

} // extern "C"
