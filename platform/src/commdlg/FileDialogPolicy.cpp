// The answering side of the headless file dialog: queued answers, the callback and the record of calls.
#include <tvp/testing/FileDialogPolicy.h>

#include <deque>
#include <mutex>

namespace tvp {

namespace {

struct PolicyState {
    std::mutex lock;
    std::deque<std::optional<std::u16string>> queued;
    FileDialogPolicy::Callback callback;
    std::vector<FileDialogCall> calls;
};

PolicyState& state() {
    static PolicyState* instance = new PolicyState; // lives to the end of the process
    return *instance;
}

} // namespace

void FileDialogPolicy::chooseNext(std::u16string path) {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.queued.emplace_back(std::move(path));
}

void FileDialogPolicy::cancelNext() {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.queued.emplace_back(std::nullopt);
}

void FileDialogPolicy::setCallback(Callback callback) {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.callback = std::move(callback);
}

std::vector<FileDialogCall> FileDialogPolicy::calls() {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls;
}

void FileDialogPolicy::reset() {
    PolicyState& s = state();
    Callback old;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.queued.clear();
        old = std::move(s.callback);
        s.callback = nullptr;
        s.calls.clear();
    }
}

std::optional<std::u16string> FileDialogPolicy::answer(const FileDialogCall& call) {
    PolicyState& s = state();
    Callback callback;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.queued.empty()) {
            std::optional<std::u16string> queued = std::move(s.queued.front());
            s.queued.pop_front();
            return queued;
        }
        callback = s.callback;
    }
    if (!callback) {
        return std::nullopt;
    }
    // The callback runs outside the lock: it may open another dialog or change the policy. One that
    // fails stands for a dialog that was cancelled.
    try {
        return callback(call);
    } catch (...) {
        return std::nullopt;
    }
}

void FileDialogPolicy::record(FileDialogCall call) {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls.push_back(std::move(call));
}

} // namespace tvp
