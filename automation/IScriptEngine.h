// What the view builder asks of its script engine host: create the engine, publish proxies as named
// items, feed it script text, start it, call script functions by name and tear it down.
#pragma once

#include <cstdint>

#include <guiddef.h>
#include <oaidl.h>

class IxsObjectProxy;

namespace tavui {

class IScriptEngine {
public:
    // Moves the engine to the closed state; true on success.
    virtual bool stop() = 0;
    // Starts the engine, which runs the global code of the blocks parsed so far.
    virtual bool start() = 0;
    // Parses one block of script text for `item`; `startLine` is the line number of its first line in
    // the script file. A syntax error has been reported in a message box when this answers false.
    virtual bool parseScript(const OLECHAR* code, IxsObjectProxy* item, uint32_t startLine) = 0;
    virtual bool addNamedItem(IxsObjectProxy* item) = 0;
    // Calls the script function `functionName` without arguments; `result` may be null.
    virtual HRESULT callFunction(IxsObjectProxy* item, const OLECHAR* functionName, VARIANT* result) = 0;
    // Closes the engine and lets go of it and of every named item.
    virtual void close() = 0;
    // The engine of a language by its ProgID ("JScript"), in the system code page.
    virtual bool createFromProgId(const char* progId, bool debug) = 0;
    virtual bool create(const CLSID& engineClass, bool debug) = 0;
    // Drops the caller's reference.
    virtual void release() = 0;

protected:
    ~IScriptEngine() = default;
};

// A new host with one reference, owned by the caller.
IScriptEngine* createScriptEngine();

} // namespace tavui
