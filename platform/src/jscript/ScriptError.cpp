/*
 * Serves one recorded script error to a script site through IActiveScriptError and its 64-bit
 * form. The 32-bit GetSourcePosition forwards to GetSourcePosition64, so both report the same
 * position. fillExcepInfo is also called by the runtime when no site takes a report.
 */
#include "ScriptError.h"

#include <oleauto.h>

#include <cstring>

namespace tvp::js {

void ScriptError::fillExcepInfo(const ScriptErrorInfo& info, EXCEPINFO* excepInfo) {
    // Zeroing first leaves the help file, the deferred fill-in and wCode empty, so a receiver that
    // frees every string frees only the two allocated here.
    std::memset(excepInfo, 0, sizeof *excepInfo);
    excepInfo->bstrSource =
        SysAllocString(info.compilation ? u"JScript compilation error" : u"JScript runtime error");
    excepInfo->bstrDescription =
        SysAllocStringLen(info.description.data(), static_cast<UINT>(info.description.size()));
    excepInfo->scode = info.number;
}

HRESULT ScriptError::GetExceptionInfo(EXCEPINFO* excepInfo) {
    if (!excepInfo) {
        return E_POINTER;
    }
    fillExcepInfo(m_info, excepInfo);
    return S_OK;
}

HRESULT ScriptError::GetSourcePosition(DWORD* sourceContext, ULONG* lineNumber, LONG* column) {
    ULONGLONG context = 0;
    const HRESULT hr = GetSourcePosition64(&context, lineNumber, column);
    // A 32-bit caller gets only the low 32 bits of the cookie; on failure *sourceContext is left
    // as it was.
    if (SUCCEEDED(hr) && sourceContext) {
        *sourceContext = static_cast<DWORD>(context);
    }
    return hr;
}

HRESULT ScriptError::GetSourcePosition64(ULONGLONG* sourceContext, ULONG* lineNumber, LONG* column) {
    // Any output pointer may be null; only the non-null ones are written.
    if (!m_info.position) {
        return E_FAIL;
    }
    if (sourceContext) {
        *sourceContext = m_info.position->cookie;
    }
    if (lineNumber) {
        *lineNumber = m_info.position->line;
    }
    if (column) {
        *column = m_info.position->column;
    }
    return S_OK;
}

HRESULT ScriptError::GetSourceLineText(BSTR* sourceLine) {
    if (!sourceLine) {
        return E_POINTER;
    }
    *sourceLine = nullptr;
    if (!m_info.position) {
        return E_FAIL;
    }
    const std::u16string& text = m_info.position->lineText;
    *sourceLine = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *sourceLine ? S_OK : E_OUTOFMEMORY;
}

} // namespace tvp::js
