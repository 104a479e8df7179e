// The common property-sheet service, played for tests and the tavui program: it asks a driver module's
// document or device sheet entry for its pages (reason 0, with the request header and the permission
// asked for), answers the driver's calls back through pfnComPropSheet, may add standard pages of its own
// titled from its string table, shows the sheet (modeless, for a test to drive; or modal, driven by the
// modal-loop hook), and once the sheet has closed tells the driver with reason 2, the sheet's outcome in
// the Result field.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <compstui.h>
#include <winddiui.h>

#include <functional>
#include <string>
#include <vector>

namespace harness {

class SheetService {
public:
    // The driver module's entry: its document or device sheet function, given the request and its
    // parameter (the header for reason 0; for reason 2 whether the sheet closed with OK). A result above
    // 0 is success.
    using Entry = std::function<LONG_PTR(PROPSHEETUI_INFO* info, LPARAM param)>;

    enum class Kind { Document, Device };
    struct Options {
        Kind kind{Kind::Document};
        bool permission{true};
        // The service's own pages by their title's string number (64852, 64853, 64854), before the
        // driver's pages or after them.
        std::vector<UINT> standardPages;
        bool standardPagesFirst{false};
        std::u16string printerName{u"Test Printer"};
        HWND owner{nullptr};
    };

    // One call of the driver back into the service.
    struct Call {
        UINT function;
        LPARAM lParam1;
        LPARAM lParam2;
        LONG_PTR result;
    };

    SheetService(Entry entry, Options options);
    ~SheetService();
    SheetService(const SheetService&) = delete;
    SheetService& operator=(const SheetService&) = delete;

    // Reason 0, then the sheet, modeless. False when the driver failed or no sheet could be made; the
    // driver has then been told reason 2 already.
    bool open();
    // Reason 0, then the sheet run modally until it closes, then reason 2. Answers the outcome
    // (CPSUI_*, after the driver's CPSFUNC_SET_RESULT), or -1 when the driver failed.
    LONG_PTR runModal();
    // Destroys a modeless sheet (closed or not) and tells the driver reason 2. Answers the outcome as
    // runModal does. Called by the destructor when a test has not.
    LONG_PTR finish();

    HWND sheet() const { return m_sheet; }
    // Whether the modeless sheet was closed with OK or Cancel.
    bool closed() const;
    // The pages the sheet was given, in order, with the standard pages where they were put.
    const std::vector<HPROPSHEETPAGE>& pages() const { return m_pages; }
    const std::vector<Call>& calls() const { return m_calls; }
    // The requests of each reason the driver received, in order.
    const std::vector<WORD>& reasons() const { return m_reasons; }

    // The service's string table: the titles of its standard pages (64852, 64853, 64854). Empty for
    // any other number.
    static std::u16string text(UINT id);

private:
    static LONG_PTR CALLBACK callback(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);
    LONG_PTR answer(UINT function, LPARAM lParam1, LPARAM lParam2);
    bool initialise();
    void addStandardPages();
    PROPSHEETHEADERW header(bool modeless);
    LONG_PTR destroy(LONG_PTR outcome, bool ok);

    Entry m_entry;
    Options m_options;
    DOCUMENTPROPERTYHEADER m_document{};
    DEVICEPROPERTYHEADER m_device{};
    PROPSHEETUI_INFO m_info{};
    std::vector<HPROPSHEETPAGE> m_pages;
    std::vector<HPROPSHEETPAGE> m_standard;
    std::vector<std::vector<BYTE>> m_templates;
    std::vector<Call> m_calls;
    std::vector<WORD> m_reasons;
    HPROPSHEETPAGE m_startPage{nullptr};
    LONG_PTR m_setResult{-1};
    HWND m_sheet{nullptr};
    bool m_initialised{false};
    bool m_finished{false};
    bool m_handedOver{false};
};

} // namespace harness
