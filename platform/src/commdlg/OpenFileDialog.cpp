// GetOpenFileNameW without a screen: the record is read as the dialog would read it, the policy
// chooses, and the choice is checked and written back as the dialog would write it.
#include <commdlg.h>
#include <fileapi.h>

#include <tvp/testing/FileDialogPolicy.h>
#include <tvp/text.h>

#include <algorithm>

namespace {

thread_local DWORD t_lastError = 0;

BOOL fail(DWORD error) {
    t_lastError = error;
    return FALSE;
}

// The longest text read from a caller's record. A filter or name without its terminator would
// otherwise be read without end.
constexpr size_t kMaxText = 32768;

std::u16string boundedText(const char16_t* text, size_t limit = kMaxText) {
    if (!text) {
        return {};
    }
    size_t length = 0;
    while (length < limit && text[length]) {
        ++length;
    }
    return std::u16string(text, length);
}

// The filter's pairs; reading stops at the empty text that ends the list, at an unpaired description,
// or at the bound.
std::vector<std::pair<std::u16string, std::u16string>> readFilter(const char16_t* filter) {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    if (!filter) {
        return pairs;
    }
    size_t at = 0;
    while (at < kMaxText && filter[at]) {
        std::u16string description = boundedText(filter + at, kMaxText - at);
        at += description.size() + 1;
        if (at >= kMaxText || !filter[at]) {
            break;
        }
        std::u16string patterns = boundedText(filter + at, kMaxText - at);
        at += patterns.size() + 1;
        pairs.emplace_back(std::move(description), std::move(patterns));
    }
    return pairs;
}

size_t fileNameStart(const std::u16string& path) {
    size_t separator = path.find_last_of(u"/\\");
    return separator == std::u16string::npos ? 0 : separator + 1;
}

// The extension's start (after the "."), or npos when the file name has none.
size_t extensionStart(const std::u16string& path) {
    size_t name = fileNameStart(path);
    size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos || dot < name || dot + 1 == path.size()) {
        return std::u16string::npos;
    }
    return dot + 1;
}

bool isDirectory(const std::u16string& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFile(const std::u16string& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

extern "C" {

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW ofn) {
    t_lastError = 0;
    if (!ofn) {
        return fail(CDERR_INITIALIZATION);
    }
    if (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W) {
        return fail(CDERR_STRUCTSIZE);
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        return fail(CDERR_INITIALIZATION);
    }

    tvp::FileDialogCall call;
    call.owner = ofn->hwndOwner;
    call.title = boundedText(ofn->lpstrTitle);
    call.filters = readFilter(ofn->lpstrFilter);
    call.filterIndex = ofn->nFilterIndex;
    call.initialDirectory = boundedText(ofn->lpstrInitialDir);
    call.initialFile = boundedText(ofn->lpstrFile, std::min<size_t>(ofn->nMaxFile, kMaxText));
    call.defaultExtension = boundedText(ofn->lpstrDefExt);
    call.flags = ofn->Flags;
    call.choice = tvp::FileDialogPolicy::answer(call);

    if (!call.choice || call.choice->empty()) {
        call.choice.reset();
        tvp::FileDialogPolicy::record(call);
        return FALSE;
    }
    std::u16string path = *call.choice;
    if (extensionStart(path) == std::u16string::npos && !call.defaultExtension.empty()) {
        // Only the first three characters of the default extension are added.
        if (path.back() != u'.') {
            path += u'.';
        }
        path += call.defaultExtension.substr(0, 3);
    }
    size_t name = fileNameStart(path);
    std::u16string folder = path.substr(0, name);
    if (folder.size() > 1) {
        folder.pop_back(); // "dir/" names "dir"; the root "/" stays itself
    }
    if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() && !isDirectory(folder)) {
        call.refusal = u"The folder does not exist.";
    } else if ((ofn->Flags & OFN_FILEMUSTEXIST) && !isFile(path)) {
        call.refusal = u"The file does not exist.";
    }
    if (!call.refusal.empty()) {
        tvp::FileDialogPolicy::record(call);
        return FALSE;
    }
    tvp::FileDialogPolicy::record(call);

    if (path.size() + 1 > ofn->nMaxFile || path.size() + 1 > 0xFFFF) {
        // The size needed, in characters, goes into the buffer's first WORD.
        ofn->lpstrFile[0] = char16_t(std::min<size_t>(path.size() + 1, 0xFFFF));
        return fail(FNERR_BUFFERTOOSMALL);
    }
    std::copy(path.begin(), path.end(), ofn->lpstrFile);
    ofn->lpstrFile[path.size()] = 0;
    size_t extension = extensionStart(path);
    ofn->nFileOffset = WORD(name);
    ofn->nFileExtension = WORD(extension == std::u16string::npos ? path.size() : extension);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        size_t count = std::min<size_t>(path.size() - name, ofn->nMaxFileTitle - 1);
        std::copy_n(path.begin() + std::ptrdiff_t(name), count, ofn->lpstrFileTitle);
        ofn->lpstrFileTitle[count] = 0;
    }
    bool different = !call.defaultExtension.empty() && extension != std::u16string::npos &&
                     !tvp::equalsIgnoreCase(std::u16string_view(path).substr(extension), call.defaultExtension);
    ofn->Flags = different ? (ofn->Flags | OFN_EXTENSIONDIFFERENT) : (ofn->Flags & ~DWORD(OFN_EXTENSIONDIFFERENT));
    return TRUE;
}

DWORD WINAPI CommDlgExtendedError(void) {
    return t_lastError;
}

} // extern "C"
