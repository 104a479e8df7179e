// Headers of the document and device property-sheet requests a printer driver's UI module receives.
#pragma once

#include <windef.h>
#include <wingdi.h>

// The header that opens a document-properties request; fMode carries the DM_ bits below, and cbOut
// gives the size of the buffer pdmOut points to.
typedef struct _DOCUMENTPROPERTYHEADER {
    WORD cbSize;
    WORD Reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    PDEVMODEW pdmIn;
    PDEVMODEW pdmOut;
    DWORD cbOut;
    DWORD fMode;
} DOCUMENTPROPERTYHEADER, *PDOCUMENTPROPERTYHEADER;

typedef struct _DEVICEPROPERTYHEADER {
    WORD cbSize;
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
} DEVICEPROPERTYHEADER, *PDEVICEPROPERTYHEADER;

// Each request mode is one bit, so fMode can combine them; the DM_IN_ and DM_OUT_ names are
// aliases of the same four bits, e.g. DM_IN_BUFFER | DM_OUT_BUFFER is 8 | 2 = 10.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE
#define DM_NOPERMISSION 0x0020
#define DM_USER_DEFAULT 0x0040

#define DPS_NOPERMISSION 0x0001
