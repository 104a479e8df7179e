// The framework's exception, the wait cursor, the module services, and the file-open dialog over the
// headless GetOpenFileNameW and its policy.
#include "FrameworkFixture.h"

#include "framework/AfxModule.h"
#include "framework/CException.h"
#include "framework/CFileDialog.h"
#include "framework/CMenu.h"
#include "framework/CWaitCursor.h"
#include "framework/CWnd.h"

#include "harness/TempDir.h"

#include <tvp/module.h>
#include <tvp/testing/FileDialogPolicy.h>

#include <commdlg.h>

#include <memory>

namespace {

using fwtest::FrameworkTest;

// Each byte becomes one char16_t, so only ASCII text, such as the temporary paths used here, comes
// through unchanged.
std::u16string u16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

using ExceptionTest = FrameworkTest;

// The message "No device" is 9 characters: room 32 or 10 holds all of it plus the terminator, room
// 4 holds "No " plus the terminator, and room 1 holds only the terminator. Every case still
// answers TRUE.
TEST_F(ExceptionTest, TheMessageIsCopiedCutToFitAndAlwaysTerminated) {
    CResourceException e(u"No device");
    struct Case {
        UINT room;
        BOOL result;
        std::u16string copied;
    };
    for (const Case& c : {Case{32, TRUE, u"No device"}, Case{10, TRUE, u"No device"}, Case{4, TRUE, u"No "},
                          Case{1, TRUE, u""}}) {
        SCOPED_TRACE(c.room);
        char16_t buffer[32];
        // The '#' fill shows any character the call leaves unwritten, and building the u16string
        // relies on the call having written a terminator.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        // Starts at 99 so that the check proves the help context is overwritten with 0.
        UINT help = 99;
        EXPECT_EQ(e.GetErrorMessage(buffer, c.room, &help), c.result);
        EXPECT_EQ(std::u16string(buffer), c.copied);
        EXPECT_EQ(help, 0u);
    }
    EXPECT_FALSE(e.GetErrorMessage(nullptr, 10));
    // An exception without a message answers FALSE but still writes a terminator at buffer[0].
    char16_t buffer[4] = {u'#', u'#', 0, 0};
    EXPECT_FALSE(CException().GetErrorMessage(buffer, 4)) << "no message";
    EXPECT_EQ(buffer[0], u'\0');
}

TEST_F(ExceptionTest, ReportErrorShowsTheMessageInABoxAndAnswersTheButton) {
    // The scope captures the message boxes, and answerNext makes the next box return IDCANCEL,
    // which ReportError passes back.
    tvp::MessageBoxPolicy::Scope boxes;
    tvp::MessageBoxPolicy::answerNext(IDCANCEL);
    CResourceException e(u"Unable to load the menu.");
    EXPECT_EQ(e.ReportError(MB_OKCANCEL), IDCANCEL);
    CException silent;
    silent.ReportError(MB_OK | MB_ICONSTOP);
    auto calls = tvp::MessageBoxPolicy::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, u"Unable to load the menu.");
    // MB_OKCANCEL on its own comes out with MB_ICONEXCLAMATION added, while MB_OK | MB_ICONSTOP
    // below is passed through unchanged.
    EXPECT_EQ(calls[0].style, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_FALSE(calls[1].text.empty()) << "an exception without a message still says something";
    EXPECT_EQ(calls[1].style, UINT(MB_OK | MB_ICONSTOP));
}

TEST_F(ExceptionTest, ThrownExceptionsAreCaughtAsThePointerTypeAndDeletedOnce) {
    // Caught and deleted as the boundaries do; under the sanitizers a second free or a leak shows.
    for (int i = 0; i < 2; ++i) {
        try {
            AfxThrowMemoryException();
        } catch (CException* e) {
            EXPECT_NE(dynamic_cast<CMemoryException*>(e), nullptr);
            e->Delete(); // the one static object: Delete leaves it alone
        }
        try {
            AfxThrowResourceException(u"No window could be made.");
        } catch (CException* e) {
            EXPECT_EQ(e->message(), u"No window could be made.");
            // This exception is deleted here as the catcher's job, so a missing Delete would show
            // as a leak.
            e->Delete();
        }
    }
}

using WaitCursorTest = FrameworkTest;

// The outer CWaitCursor and the window's BeginWaitCursor share one depth; Restore puts the wait
// cursor back after something else changed it, and the arrow returns only when the depth falls to
// 0.
TEST_F(WaitCursorTest, WaitCursorsNestAndTheFirstCursorComesBack) {
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(arrow);
    tvp::clearCursorHistory();
    {
        CWaitCursor outer;
        EXPECT_EQ(GetCursor(), wait);
        {
            CWnd window;
            window.BeginWaitCursor();
            SetCursor(arrow); // a message box changed it meanwhile
            outer.Restore();
            EXPECT_EQ(GetCursor(), wait);
            window.EndWaitCursor();
            EXPECT_EQ(GetCursor(), wait) << "the outer wait goes on";
        }
        // The window's EndWaitCursor undid only its own begin, so the depth is still 1.
        EXPECT_EQ(CWaitCursor::depth(), 1);
    }
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(CWaitCursor::depth(), 0);
    CWaitCursor::end(); // an end without a begin changes nothing
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(CWaitCursor::depth(), 0);
}

using ModuleTest = FrameworkTest;

TEST_F(ModuleTest, InstanceResourcesMainWindowAndClassObjects) {
    // The instance handle is the module the engine reports, and the resource handle starts out
    // equal to it.
    EXPECT_EQ(AfxGetInstanceHandle(), reinterpret_cast<HINSTANCE>(tvp::engineModule()));
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    HINSTANCE other = reinterpret_cast<HINSTANCE>(uintptr_t(0x1234000));
    AfxSetResourceHandle(other);
    EXPECT_EQ(AfxGetResourceHandle(), other);
    // Setting null makes the resource handle follow the instance handle again.
    AfxSetResourceHandle(nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());

    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    {
        auto main = std::make_unique<CWnd>();
        ASSERT_TRUE(main->Attach(makeWindow()));
        AfxSetMainWnd(main.get());
        EXPECT_EQ(AfxGetMainWnd(), main.get());
        // Detach hands the window back; once it is destroyed, AfxGetMainWnd answers null even
        // though main is still set.
        HWND window = main->Detach();
        DestroyWindow(window);
        EXPECT_EQ(AfxGetMainWnd(), nullptr) << "a main window without a window is not answered";
        // Reattached so that the object holds a live window when it is deleted at the end of the
        // scope; the next check then shows that the deletion alone clears the main window.
        ASSERT_TRUE(main->Attach(makeWindow()));
    }
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "a deleted main window is forgotten";

    // Starts non-null so the check shows the failed call clears the out pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(AfxDllGetClassObject(IID_IUnknown, IID_IUnknown, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    // A null out pointer is answered with E_POINTER.
    EXPECT_EQ(AfxDllGetClassObject(IID_IUnknown, IID_IUnknown, nullptr), E_POINTER);
    EXPECT_TRUE(COleObjectFactory::UpdateRegistryAll(TRUE));
    EXPECT_TRUE(COleObjectFactory::UpdateRegistryAll(FALSE));
}

class FileDialogTest : public FrameworkTest {
protected:
    // As members, the policy scope and the temporary folder are ready before each test body and
    // dropped after it.
    tvp::FileDialogPolicy::Scope policy;
    harness::TempDir dir;
    // Every dialog here opens with these flags, and the policy's record must keep all of them.
    static constexpr DWORD kFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
};

TEST_F(FileDialogTest, TheDialogReadsTheFilterAndAnswersTheChosenPath) {
    std::u16string existing = u16(dir.write("printer.ini", "[x]\n"));
    tvp::FileDialogPolicy::chooseNext(existing);
    // Names and patterns are separated by '|' and the list ends with '||'; the dialog turns it
    // into the name/pattern pairs checked below.
    CFileDialog dialog(TRUE, u"ini", nullptr, kFlags, u"Ini Files (*.ini)|*.ini|All Files (*.*)|*.*||");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), existing);
    EXPECT_EQ(dialog.GetFileName(), u"printer.ini");
    // The title drops the extension, so printer.ini gives printer.
    EXPECT_EQ(dialog.GetFileTitle(), u"printer");
    EXPECT_EQ(dialog.GetFileExt(), u"ini");

    auto calls = tvp::FileDialogPolicy::calls();
    ASSERT_EQ(calls.size(), 1u);
    using Filter = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(calls[0].filters,
              (std::vector<Filter>{{u"Ini Files (*.ini)", u"*.ini"}, {u"All Files (*.*)", u"*.*"}}));
    // The index is 1-based, so 1 selects the first pair.
    EXPECT_EQ(calls[0].filterIndex, 1u);
    EXPECT_EQ(calls[0].defaultExtension, u"ini");
    EXPECT_EQ(calls[0].flags & kFlags, kFlags);
}

TEST_F(FileDialogTest, ChoicesThatAreRefusedCancelledOrAbsentAnswerCancel) {
    std::u16string existing = u16(dir.write("settings.ini", ""));
    struct Case {
        const char* name;
        std::optional<std::u16string> choice; // none: cancel
        INT_PTR result;
        std::u16string path;
        bool refused;
    };
    const std::u16string folder = u16(dir.path());
    // With default extension ini, folder/settings is completed to the settings.ini written above.
    // The missing file and the missing folder are refused under OFN_FILEMUSTEXIST and
    // OFN_PATHMUSTEXIST, come back as IDCANCEL and leave a refusal. A plain cancel leaves none.
    const Case cases[] = {
        {"the default extension is added", folder + u"/settings", IDOK, existing, false},
        {"a missing file", folder + u"/missing.ini", IDCANCEL, u"", true},
        {"a missing folder", folder + u"/none/settings.ini", IDCANCEL, u"", true},
        {"cancelled", std::nullopt, IDCANCEL, u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's queued answer and record, so calls() holds only this case's
        // single call.
        tvp::FileDialogPolicy::reset();
        if (c.choice) {
            tvp::FileDialogPolicy::chooseNext(*c.choice);
        } else {
            tvp::FileDialogPolicy::cancelNext();
        }
        CFileDialog dialog(TRUE, u"ini", nullptr, kFlags, u"Ini Files (*.ini)|*.ini||");
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.GetPathName(), c.path);
        }
        auto calls = tvp::FileDialogPolicy::calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(!calls[0].refusal.empty(), c.refused);
    }

    tvp::FileDialogPolicy::reset();
    // After reset nothing is queued, so the open dialog answers cancel.
    CFileDialog nobody(TRUE, u"ini", nullptr, kFlags, u"Ini Files (*.ini)|*.ini||");
    EXPECT_EQ(nobody.DoModal(), IDCANCEL) << "no one there to choose";
    CFileDialog save(FALSE, u"ini");
    EXPECT_EQ(save.DoModal(), -1) << "there is no save dialog";
}

TEST_F(FileDialogTest, BadRecordsAndSmallBuffersFailWithTheirErrors) {
    std::u16string existing = u16(dir.write("a.ini", ""));
    char16_t small[4] = {};
    OPENFILENAMEW record{};
    record.lStructSize = sizeof(record);
    record.lpstrFile = small;
    // Four characters cannot hold the chosen path. The call fails with FNERR_BUFFERTOOSMALL and
    // stores the size it needs in small[0]: for a path of n characters, that is n + 1.
    record.nMaxFile = 4;
    tvp::FileDialogPolicy::chooseNext(existing);
    EXPECT_FALSE(GetOpenFileNameW(&record));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    EXPECT_EQ(size_t(small[0]), existing.size() + 1) << "the size it needs, in characters";

    // A size the call does not accept gives CDERR_STRUCTSIZE.
    record.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameW(&record));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));

    // The size is now an accepted one, but with no file buffer the call fails with
    // CDERR_INITIALIZATION, the same error as a null record.
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    record.lpstrFile = nullptr;
    EXPECT_FALSE(GetOpenFileNameW(&record));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_INITIALIZATION));
    EXPECT_FALSE(GetOpenFileNameW(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_INITIALIZATION));

    // A filter whose last pair lacks its patterns ends the list there.
    char16_t file[260] = {};
    const char16_t filter[] = u"Ini\0*.ini\0Broken\0";
    record.lpstrFile = file;
    record.nMaxFile = 260;
    record.lpstrFilter = filter;
    tvp::FileDialogPolicy::reset();
    tvp::FileDialogPolicy::chooseNext(existing);
    EXPECT_TRUE(GetOpenFileNameW(&record));
    auto calls = tvp::FileDialogPolicy::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].filters.size(), 1u);
    EXPECT_EQ(std::u16string(file), existing);
    // nFileOffset and nFileExtension are indexes into file: the name starts after the last
    // separator and the extension after the dot.
    EXPECT_EQ(std::u16string(file + record.nFileOffset), u"a.ini");
    EXPECT_EQ(std::u16string(file + record.nFileExtension), u"ini");
}

using MenuTest = FrameworkTest;

TEST_F(MenuTest, AMenuMadeOrAttachedIsDestroyedWithItsObjectAndABorrowedOneIsNot) {
    HMENU made = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        // The CMenu converts to its HMENU, which is kept so it can be checked after the scope.
        made = menu;
        EXPECT_TRUE(menu.AppendMenu(MF_STRING, 101, u"Open"));
        EXPECT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, 102, u"Save"));
        EXPECT_EQ(menu.GetMenuItemCount(), 2);
        EXPECT_EQ(menu.GetMenuItemID(1), 102u);
        EXPECT_TRUE(menu.GetMenuState(102, MF_BYCOMMAND) & MF_GRAYED);
        // A second create fails while the object already holds a menu.
        EXPECT_FALSE(menu.CreateMenu()) << "one menu per object";

        // Built from the same handle, this object sees the same two items; it is destroyed first
        // at the end of the scope, before the object that made the menu.
        CMenu borrowed(made);
        EXPECT_EQ(borrowed.GetMenuItemCount(), 2);
    }
    EXPECT_FALSE(IsMenu(made));

    HMENU kept = CreateMenu();
    {
        CMenu menu;
        ASSERT_TRUE(menu.Attach(kept));
        // Detach gives the handle back, so ending the object leaves the menu for DestroyMenu
        // below.
        EXPECT_EQ(menu.Detach(), kept);
    }
    EXPECT_TRUE(IsMenu(kept)) << "a detached menu is left alone";
    DestroyMenu(kept);
}

} // namespace
