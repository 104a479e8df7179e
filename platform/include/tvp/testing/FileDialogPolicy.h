// How the headless platform answers the file dialog. Every GetOpenFileNameW call is recorded here and
// answered by the first rule that applies:
//   1. the oldest answer queued with chooseNext or cancelNext (one per call),
//   2. the callback set with setCallback,
//   3. otherwise the dialog is cancelled: no one is there to choose.
// The state is process-wide; tests put a FileDialogPolicy::Scope around the code they run.
#pragma once

#include <tvp/export.h>

#include <windef.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvp {

// One GetOpenFileNameW call as the platform saw it.
struct FileDialogCall {
    HWND owner{nullptr};
    std::u16string title;
    // The filter's (description, patterns) pairs, in order.
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    DWORD filterIndex{0};
    std::u16string initialDirectory;
    std::u16string initialFile; // what lpstrFile held
    std::u16string defaultExtension;
    DWORD flags{0};
    // The answer: the path chosen (before the default extension is added), or none for a cancel.
    std::optional<std::u16string> choice;
    // Why a chosen path was refused (the file or directory does not exist); empty when it was not.
    std::u16string refusal;
};

class TVP_EXPORT FileDialogPolicy {
public:
    // The callback sees the call (choice still empty) and answers a path, or nothing to cancel.
    using Callback = std::function<std::optional<std::u16string>(const FileDialogCall& call)>;

    static void chooseNext(std::u16string path);
    static void cancelNext();
    static void setCallback(Callback callback);
    static std::vector<FileDialogCall> calls();
    // No queued answers, no callback, no recorded calls.
    static void reset();

    class Scope {
    public:
        Scope() { reset(); }
        ~Scope() { reset(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Used by GetOpenFileNameW: the answer by the rules above.
    static std::optional<std::u16string> answer(const FileDialogCall& call);
    static void record(FileDialogCall call);
};

} // namespace tvp
