// MessageBoxW without a display: the box is recorded and answered by tvp::MessageBoxPolicy at once.
#include <winbase.h>
#include <winuser.h>

#include <tvp/testing/MessageBoxPolicy.h>

extern "C" int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    int answer = tvp::MessageBoxPolicy::show(hWnd, lpText, lpCaption, uType);
    if (tvp::MessageBoxPolicy::buttonsOf(uType).empty()) {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    return answer;
}
