/*
 * Wraps a GDI device context handle. The base CDC deletes a handle it holds on destruction.
 * CClientDC, CWindowDC and CPaintDC obtain their handle from the window, then detach it in their
 * destructors before releasing it or ending the paint, so the base destructor finds nothing to
 * delete. Drawing calls pass m_hDC straight to GDI.
 */
#include "CDC.h"

#include "CException.h"
#include "CGdiObject.h"
#include "CWnd.h"

CDC::~CDC() {
    // The window-bound subclasses detach before this runs, so only handles created through Attach
    // by CDC itself are deleted here.
    if (m_owned) {
        DeleteDC();
    }
}

BOOL CDC::Attach(HDC dc) {
    // Attach refuses a null handle and refuses to replace a handle already held.
    if (!dc || m_hDC) {
        return FALSE;
    }
    m_hDC = dc;
    m_owned = true;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

BOOL CDC::DeleteDC() {
    HDC dc = Detach();
    // With no handle held, nothing is deleted and FALSE is returned.
    return dc ? ::DeleteDC(dc) : FALSE;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    // A null dc passes a null handle, which GDI takes as compatible with the screen.
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

HGDIOBJ CDC::SelectObject(CGdiObject* object) {
    return object ? SelectObject(object->GetSafeHandle()) : nullptr;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    // With no handle or no object, GDI is not called and null is returned.
    return m_hDC && object ? ::SelectObject(m_hDC, object) : nullptr;
}

HGDIOBJ CDC::SelectStockObject(int index) {
    return SelectObject(::GetStockObject(index));
}

int CDC::SelectClipRgn(CRgn* region) {
    return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr);
}

int CDC::IntersectClipRect(LPCRECT rect) {
    return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::SaveDC() {
    return ::SaveDC(m_hDC);
}

BOOL CDC::RestoreDC(int saved) {
    return ::RestoreDC(m_hDC, saved);
}

COLORREF CDC::SetTextColor(COLORREF color) {
    return ::SetTextColor(m_hDC, color);
}

COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hDC);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    return ::SetBkColor(m_hDC, color);
}

COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hDC);
}

int CDC::SetBkMode(int mode) {
    return ::SetBkMode(m_hDC, mode);
}

int CDC::GetDeviceCaps(int index) const {
    return ::GetDeviceCaps(m_hDC, index);
}

BOOL CDC::DPtoLP(LPPOINT points, int count) const {
    return ::DPtoLP(m_hDC, points, count);
}

BOOL CDC::LPtoDP(LPPOINT points, int count) const {
    return ::LPtoDP(m_hDC, points, count);
}

BOOL CDC::TextOut(int x, int y, LPCWSTR text, int length) {
    return ::TextOutW(m_hDC, x, y, text, length);
}

int CDC::DrawText(LPCWSTR text, int length, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text, length, rect, format);
}

CSize CDC::GetTextExtent(LPCWSTR text, int length) const {
    // Zero-initialized, so a failed measurement reports 0 by 0.
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hDC, text, length, &size);
    return CSize(size);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRICW metrics) const {
    return ::GetTextMetricsW(m_hDC, metrics);
}

CPoint CDC::MoveTo(int x, int y) {
    // Gives 0,0 as the previous position if MoveToEx fails.
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

BOOL CDC::LineTo(int x, int y) {
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Rectangle(LPCRECT rect) {
    return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CDC::Ellipse(LPCRECT rect) {
    return ::Ellipse(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    return ::SetPixel(m_hDC, x, y, color);
}

COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY,
                        sourceWidth, sourceHeight, rop);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    if (rect && brush) {
        ::FillRect(m_hDC, rect, *brush);
    }
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    if (rect && brush) {
        ::FrameRect(m_hDC, rect, *brush);
    }
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) {
    return ::DrawEdge(m_hDC, rect, edge, flags);
}

void CDC::DrawFocusRect(LPCRECT rect) {
    ::DrawFocusRect(m_hDC, rect);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    if (!rect || !m_hDC) {
        return;
    }
    // A brush is created and deleted on each call; a failed brush draws nothing.
    HBRUSH brush = ::CreateSolidBrush(color);
    if (!brush) {
        return;
    }
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
    // A negative size is flipped: x=10, width=-4 gives left 6, right 10.
    CRect rect(x, y, x + width, y + height);
    rect.NormalizeRect();
    FillSolidRect(&rect, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect) {
        // Turns the rectangle's edges into width and height for the other overload.
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft,
                   bottomRight);
    }
}

void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // For 4 by 3 at 0,0, the top and left take topLeft, and the right column and the bottom row
    // take bottomRight, which covers the top-right and bottom-left corners.
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    FillSolidRect(x + width - 1, y, 1, height, bottomRight);
    FillSolidRect(x, y + height - 1, width, 1, bottomRight);
}

CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
    // A null window passes a null handle, which asks for the screen's context.
    if (!Attach(::GetDC(m_hWnd))) {
        AfxThrowResourceException(u"The window's device context could not be had.");
    }
}

CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
    if (!Attach(::GetWindowDC(m_hWnd))) {
        AfxThrowResourceException(u"The window's device context could not be had.");
    }
}

CWindowDC::~CWindowDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr) {
    // A null window throws without calling BeginPaint.
    if (!m_hWnd || !Attach(::BeginPaint(m_hWnd, &m_ps))) {
        AfxThrowResourceException(u"The window could not be painted.");
    }
}

CPaintDC::~CPaintDC() {
    // The handle belongs to the paint cycle, so it is detached rather than deleted before
    // EndPaint.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}
