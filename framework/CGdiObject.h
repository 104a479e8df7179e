// Drawing objects: the common base that owns a GDI handle, and the pen, brush, bitmap and region
// classes. An object deletes the handle it holds when it ends (a stock object, which never needs
// deleting, and a system colour brush are only let go). The fonts are in CFont.h.
#pragma once

#include "CRect.h"

#include <windows.h>

class CDC;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Takes ownership of a handle; false when the object already holds one or the handle is null.
    BOOL Attach(HGDIOBJ handle);
    // Gives up the handle without deleting it.
    HGDIOBJ Detach();
    // Deletes the handle now; false when there is none or the platform refuses.
    BOOL DeleteObject();
    int GetObject(int count, LPVOID buffer) const;
    BOOL CreateStockObject(int index);

    HGDIOBJ m_hObject{nullptr};

protected:
    // Holds a handle that belongs to the system: it is let go, never deleted.
    BOOL AttachShared(HGDIOBJ handle);

private:
    bool m_shared{false};
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // Throws CResourceException when the pen cannot be made.
    CPen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, COLORREF color);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // A solid brush; throws CResourceException when it cannot be made.
    explicit CBrush(COLORREF color);
    BOOL CreateSolidBrush(COLORREF color);
    // The system colour's brush, which belongs to the system: it is let go, never deleted.
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* info) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    // Combines a and b into this region, which must exist; the region type, ERROR on failure.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    int GetRgnBox(LPRECT rect) const;
    int OffsetRgn(int dx, int dy);
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};
