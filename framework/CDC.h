// Device contexts: CDC over any HDC, and the contexts a window lends (CClientDC, CWindowDC, and
// CPaintDC between BeginPaint and EndPaint). A CDC made with Attach or CreateCompatibleDC deletes its
// context when it ends; one made from a borrowed HDC (CDC(HDC)) leaves it alone.
#pragma once

#include "CRect.h"

#include <windows.h>

class CWnd;
class CGdiObject;
class CBrush;
class CRgn;

class CDC {
public:
    CDC() = default;
    // Wraps a context that belongs to someone else, for the length of a call.
    explicit CDC(HDC borrowed) : m_hDC(borrowed), m_owned(false) {}
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    // Takes ownership of a context; false when this object already holds one or the handle is null.
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL DeleteDC();
    // A memory context compatible with dc (the screen without one).
    BOOL CreateCompatibleDC(CDC* dc);

    // Selecting answers the handle that was selected before, for putting it back.
    HGDIOBJ SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ SelectStockObject(int index);
    int SelectClipRgn(CRgn* region);
    int IntersectClipRect(LPCRECT rect);
    int SaveDC();
    BOOL RestoreDC(int saved);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetDeviceCaps(int index) const;
    BOOL DPtoLP(LPPOINT points, int count = 1) const;
    BOOL LPtoDP(LPPOINT points, int count = 1) const;

    BOOL TextOut(int x, int y, LPCWSTR text, int length);
    int DrawText(LPCWSTR text, int length, LPRECT rect, UINT format);
    CSize GetTextExtent(LPCWSTR text, int length) const;
    BOOL GetTextMetrics(LPTEXTMETRICW metrics) const;

    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(LPCRECT rect);
    BOOL Ellipse(LPCRECT rect);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, DWORD rop);

    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    void DrawFocusRect(LPCRECT rect);
    // Fills the rectangle with one colour; the context's brush, pen and colours stay as they were.
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    // A one-pixel frame inside the rectangle: the top and left edges in topLeft, the right and bottom
    // edges (the top-right and bottom-left corners included) in bottomRight.
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);

    HDC m_hDC{nullptr};

protected:
    bool m_owned{true};
};

// The client area's context of a window (the screen's with no window), released when it ends. Throws
// CResourceException when the window lends none.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    HWND m_hWnd{nullptr};
};

// The whole window's context, released when it ends. Throws CResourceException when there is none.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;

protected:
    HWND m_hWnd{nullptr};
};

// The context of a paint: BeginPaint when made, EndPaint when it ends. Throws CResourceException
// when the window cannot be painted.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd{nullptr};
};
