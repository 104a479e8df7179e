// The error object a script site receives through OnScriptError.
#pragma once

#include "ScriptBlocks.h"

#include <activscp.h>

#include <tvp/ComObject.h>

#include <optional>
#include <string>

namespace tvp::js {

// What the engine knows about one script error.
struct ScriptErrorInfo {
    std::u16string description;
    HRESULT number{E_FAIL};
    bool compilation{false}; // a syntax error found while parsing, not one raised while running
    std::optional<SourcePosition> position;
};

// IActiveScriptError over a fixed ScriptErrorInfo. GetSourcePosition and GetSourceLineText fail with
// E_FAIL when the error has no position (an error outside any parsed block).
class ScriptError final : public ComObject<IActiveScriptError64, IActiveScriptError> {
public:
    explicit ScriptError(ScriptErrorInfo info) : m_info(std::move(info)) {}

    const ScriptErrorInfo& info() const { return m_info; }

    HRESULT STDMETHODCALLTYPE GetExceptionInfo(EXCEPINFO* excepInfo) override;
    HRESULT STDMETHODCALLTYPE GetSourcePosition(DWORD* sourceContext, ULONG* lineNumber,
                                                LONG* column) override;
    HRESULT STDMETHODCALLTYPE GetSourceLineText(BSTR* sourceLine) override;
    HRESULT STDMETHODCALLTYPE GetSourcePosition64(ULONGLONG* sourceContext, ULONG* lineNumber,
                                                  LONG* column) override;

    // Fills an EXCEPINFO from an error, with new strings the receiver frees.
    static void fillExcepInfo(const ScriptErrorInfo& info, EXCEPINFO* excepInfo);

private:
    ~ScriptError() = default;

    ScriptErrorInfo m_info;
};

} // namespace tvp::js
