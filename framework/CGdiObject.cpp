/*
 * Holds one GDI handle at a time together with a flag that marks it as belonging to the system.
 * Every Create method passes its new handle to Attach or AttachShared, so creating into an object
 * that already holds a handle answers FALSE. DeleteObject and the destructor delete only handles
 * that are not shared; shared ones are only let go. The pen and brush constructors throw
 * CResourceException where the Create methods answer FALSE.
 */
#include "CGdiObject.h"

#include "CDC.h"
#include "CException.h"

CGdiObject::~CGdiObject() {
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ handle) {
    if (!handle || m_hObject) {
        return FALSE;
    }
    m_hObject = handle;
    // The flag is reset so that a handle attached after an earlier shared one is deleted.
    m_shared = false;
    return TRUE;
}

BOOL CGdiObject::AttachShared(HGDIOBJ handle) {
    if (!Attach(handle)) {
        return FALSE;
    }
    // The flag is set only after Attach succeeded, so a failed call leaves the held handle's flag
    // as it was.
    m_shared = true;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ handle = m_hObject;
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject() {
    // The flag is read before Detach; a shared handle answers TRUE without being deleted.
    bool shared = m_shared;
    HGDIOBJ handle = Detach();
    if (!handle) {
        return FALSE;
    }
    return shared ? TRUE : ::DeleteObject(handle);
}

int CGdiObject::GetObject(int count, LPVOID buffer) const {
    // Answers the number of bytes written into buffer, or 0 without a handle.
    return m_hObject ? ::GetObjectW(m_hObject, count, buffer) : 0;
}

BOOL CGdiObject::CreateStockObject(int index) {
    // An index with no stock object yields null, which Attach refuses.
    return AttachShared(::GetStockObject(index));
}

CPen::CPen(int style, int width, COLORREF color) {
    if (!CreatePen(style, width, color)) {
        AfxThrowResourceException(u"The pen could not be made.");
    }
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}

CBrush::CBrush(COLORREF color) {
    if (!CreateSolidBrush(color)) {
        AfxThrowResourceException(u"The brush could not be made.");
    }
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreateSysColorBrush(int index) {
    return AttachShared(::GetSysColorBrush(index));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (!dc || !dc->GetSafeHdc()) {
        return FALSE;
    }
    return Attach(::CreateCompatibleBitmap(dc->GetSafeHdc(), width, height));
}

int CBitmap::GetBitmap(BITMAP* info) const {
    return GetObject(sizeof(BITMAP), info);
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
    return rect ? Attach(::CreateRectRgnIndirect(rect)) : FALSE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateEllipticRgn(left, top, right, bottom));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    // This region and a must exist; b may be null, for modes such as RGN_COPY that use one source.
    if (!m_hObject || !a) {
        return ERROR;
    }
    // *this and *a convert through operator HRGN.
    return ::CombineRgn(*this, *a, b ? HRGN(*b) : nullptr, mode);
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return m_hObject ? ::PtInRegion(*this, x, y) : FALSE;
}

int CRgn::GetRgnBox(LPRECT rect) const {
    return m_hObject ? ::GetRgnBox(*this, rect) : ERROR;
}

int CRgn::OffsetRgn(int dx, int dy) {
    return m_hObject ? ::OffsetRgn(*this, dx, dy) : ERROR;
}
