// The contract between tavui and the host driver module that loads it.
//
// A host obtains one engine context with getDevIC(), pushes the resolvers through which the engine asks
// it for configuration and feature values, forwards the property-sheet requests it receives, and
// releases the context when it is done. Every interface below is an abstract class whose operation
// order (slot order) is part of the contract: host and engine must agree on it, so operations are never
// reordered, and the "destroy" operations of the value interfaces stand where a destructor would.
//
// Reference counting (iUnknown family): retain is slot 0, release slot 1; a new object starts with
// count 1, and release at count 1 destroys. Values (iValueBase family) are not counted: the feature that
// owns a value deletes it.
//
// Unless an operation says otherwise, a feature or value returned by an operation is borrowed: no
// reference is added and it stays valid as long as the object it came from.
#pragma once

#include <cstdint>
#include <exception>

#include <windef.h>
#include <compstui.h>
#include <winddiui.h>

class iFeature;
class iContext;
class iValue;
class iValueArray;
class iPropertyIterator;
class iModScriptObject; // a feature's script object, implemented by the engine
class IxsParameters;    // the engine's script parameter channel

// Value type codes (TypedValue::type and feature value types).
enum TavValueType : int32_t {
    kTavNone = 0,
    kTavLong = 1,
    kTavULong = 2,
    kTavShort = 3,
    kTavUShort = 4,
    kTavBool = 5,
    kTavString = 6,
    kTavBinary = 7,
    kTavFeature = 8,
    kTavOption = 9,
    kTavLongArray = 10,
    kTavULongArray = 11,
    kTavShortArray = 12,
    kTavUShortArray = 13,
    kTavBoolArray = 14,
    kTavStringArray = 15,
    kTavFeatureArray = 16,
    kTavOptionArray = 17,
    kTavLong64 = 18,
    kTavULong64 = 19,
};

// Feature class kinds (createProperty, iFeature::kind).
enum TavFeatureKind : int32_t {
    kTavPlain = 0,
    kTavDevice = 1,
    kTavOptionList = 2,
    kTavInstallableOptionList = 3,
    kTavProcedure = 4,
    kTavExpression = 5,
    kTavConstraint = 6,
    kTavFeatureReference = 7,
    kTavPropertyReference = 8,
};

// Resolver request operations.
enum TavRequestOperation : int32_t {
    kTavGiveValue = 0,
    kTavTakeValue = 1,
    kTavRunProcedure = 2,
    kTavFillChildren = 3,
};

// Config kinds: the id of a configuration request, which asks with operation kTavGiveValue about a fresh
// feature called "Config" of the value type the kind needs; the host answers by setting its value.
enum TavConfigKind : int32_t {
    kTavConfigDocumentPath = 0,   // text: the UI document, which also holds the feature description
    kTavConfigDeviceId = 1,       // text: the "id" of the "DEVICE" element whose features are loaded
    kTavConfigViewName = 2,       // text: the view (frame) to show
    kTavConfigScriptPath = 3,     // text: the script file
    kTavConfigRepositoryPath = 4, // text: the language resource repository
    kTavConfigPrinterHandle = 5,  // unsigned 32-bit number: the printer handle
    kTavConfigViewMask1 = 20,     // unsigned 32-bit numbers: the four view masks that select the
    kTavConfigViewMask2 = 30,     // feature elements of the device
    kTavConfigViewMask3 = 40,
    kTavConfigViewMask4 = 50,
};

// One value of any scalar type. The payload holds a 32-, 16- or 8-bit number in its low bytes, a text
// or feature pointer, a binary block as pointer then 32-bit length, or a 64-bit number; it is sized so
// that the binary form fits at every pointer width.
struct TypedValue {
    int32_t type;
    int32_t reserved;
    union Payload {
        int32_t l;
        uint32_t ul;
        int16_t s;
        uint16_t us;
        uint8_t b;
        int64_t ll;
        uint64_t ull;
        const char16_t* text;
        iFeature* feature;
        struct {
            const uint8_t* data;
            uint32_t length;
        } bin;
        uint8_t raw[2 * sizeof(void*) < 8 ? 8 : 2 * sizeof(void*)];
    } payload;
};

// A request the engine hands to the resolvers.
struct PropertyRequest {
    int32_t id;          // TavConfigKind, or the feature's host id
    int32_t operation;   // TavRequestOperation
    void* contextWord;   // written before each resolver call: that resolver's context word
    iFeature* property;  // the feature the request is about
};

// A resolver answers 0 when it has dealt with the request; any other value passes the request on to
// the resolver pushed before it.
typedef int32_t (*Resolver)(void* contextWord, PropertyRequest* request);

// The failure the engine raises with one of its fixed texts ("Invalid Type", "Array Overrun", ...).
// Value operations may raise it in a host's resolver or code, so hosts catch it as this type (or as
// std::exception).
class TavTextException : public std::exception {
public:
    explicit TavTextException(const char* text) noexcept : m_text(text ? text : "") {}
    const char* text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_text; }

private:
    const char* m_text; // always a string literal of the engine
};

class iUnknown {
public:
    virtual int32_t retain() = 0;  // slot 0: count + 1, returns the new count
    virtual int32_t release() = 0; // slot 1: count - 1; destroys at the last reference and returns 0

protected:
    ~iUnknown() = default;
};

// Slots 0-6, shared by scalar values and value arrays.
class iValueBase {
public:
    virtual void destroy() = 0;                           // 0: deletes the value
    virtual int32_t type() = 0;                           // 1: the reported type code
    virtual bool isSet() = 0;                             // 2
    virtual bool setSilent(bool silent) = 0;              // 3: returns the previous flag
    virtual int32_t parse(const char16_t* text) = 0;      // 4: 0 on success, 1 when refused
    virtual iValueBase* clone(iFeature* owner) = 0;       // 5: a copy for another owner
    virtual bool setHostApply(bool apply) = 0;            // 6: returns the previous flag

protected:
    ~iValueBase() = default;
};

// Getters write into their out-parameter and return 0; setters and validators return 0 on success and
// non-zero (1, or the owner's code) when refused. Operations a type does not support return 1.
class iValue : public iValueBase {
public:
    virtual int32_t asUInt64(uint64_t* out) = 0;                           // 7
    virtual int32_t asInt64(int64_t* out) = 0;                             // 8
    virtual int32_t asRaw(TypedValue::Payload* out) = 0;                   // 9
    virtual int32_t toParams(IxsParameters* params) = 0;                   // 10
    virtual int32_t asFeature(iFeature** out) = 0;                         // 11
    virtual int32_t asBinary(const uint8_t** data, uint32_t* length) = 0;  // 12
    virtual int32_t asNarrowText(const char** out) = 0;                    // 13
    virtual int32_t asText(const char16_t** out) = 0;                      // 14
    virtual int32_t asBool(bool* out) = 0;                                 // 15
    virtual int32_t asUShort(uint16_t* out) = 0;                           // 16
    virtual int32_t asShort(int16_t* out) = 0;                             // 17
    virtual int32_t asULong(uint32_t* out) = 0;                            // 18
    virtual int32_t asLong(int32_t* out) = 0;                              // 19
    virtual int32_t assignUInt64(uint64_t value) = 0;                      // 20
    virtual int32_t assignInt64(int64_t value) = 0;                        // 21
    // Raises TavTextException("Invalid Type") when typeCode is not the value's own code.
    virtual int32_t assignTyped(const TypedValue::Payload* payload, int32_t typeCode) = 0; // 22
    virtual int32_t assignFromParams(IxsParameters* params) = 0;           // 23
    virtual int32_t assignFeature(iFeature* feature) = 0;                  // 24
    virtual int32_t assignBinary(const uint8_t* data, uint32_t length) = 0; // 25
    virtual int32_t assignText(const char16_t* text) = 0;                  // 26
    virtual int32_t assignBool(bool value) = 0;                            // 27
    virtual int32_t assignUShort(uint16_t value) = 0;                      // 28
    virtual int32_t assignShort(int16_t value) = 0;                        // 29
    virtual int32_t assignULong(uint32_t value) = 0;                       // 30
    virtual int32_t assignLong(int32_t value) = 0;                         // 31
    virtual int32_t acceptsParams(IxsParameters* params) = 0;              // 32
    virtual int32_t acceptsFeature(iFeature* feature) = 0;                 // 33
    virtual int32_t acceptsText(const char16_t* text) = 0;                 // 34
    virtual int32_t acceptsBool(bool value) = 0;                           // 35
    virtual int32_t acceptsUShort(uint16_t value) = 0;                     // 36
    virtual int32_t acceptsShort(int16_t value) = 0;                       // 37
    virtual int32_t acceptsULong(uint32_t value) = 0;                      // 38
    virtual int32_t acceptsLong(int32_t value) = 0;                        // 39

protected:
    ~iValue() = default;
};

class iValueArray : public iValueBase {
public:
    virtual int32_t elementCount(uint32_t* out) = 0;                    // 7
    // Raises TavTextException("Array Overrun") when index is not below the count.
    virtual int32_t elementAt(iValue** out, uint32_t index) = 0;        // 8
    virtual int32_t appendElement(iValue* value) = 0;                   // 9: the array takes the element
    virtual int32_t insertElement(iValue* value, uint32_t index) = 0;   // 10: the array takes the element
    virtual int32_t removeElement(uint32_t index) = 0;                  // 11
    virtual int32_t newElement(iValue** out) = 0;                       // 12: a new, silent, unowned element

protected:
    ~iValueArray() = default;
};

// Walks a feature's present children; a property reference among them counts as its target's children.
class iPropertyIterator : public iUnknown {
public:
    virtual int32_t append(iFeature* child) = 0; // 2: adds a child at the end (with a reference of its
                                                 //    own); returns the new count
    virtual iFeature* current() = 0;             // 3: null when there are no children
    virtual void first() = 0;                    // 4
    virtual bool valid() = 0;                    // 5
    virtual void last() = 0;                     // 6
    virtual void next() = 0;                     // 7
    virtual void previous() = 0;                 // 8
    virtual int32_t insert(iFeature* child) = 0; // 9: before the current child; returns the new count
    virtual int32_t remove() = 0;                // 10: removes the current child; returns the new count
    virtual int32_t count() = 0;                 // 11

protected:
    ~iPropertyIterator() = default;
};

class iFeature : public iUnknown {
public:
    virtual const char16_t* name() = 0;                                              // 2
    virtual void setName(const char16_t* name) = 0;                                  // 3
    virtual int32_t hid() = 0;                                                       // 4
    virtual void setHid(int32_t hid) = 0;                                            // 5
    virtual int32_t relation(int32_t code, iFeature* sender, int32_t level) = 0;     // 6
    virtual int32_t kind() = 0;                                                      // 7
    virtual void addListener(iFeature* listener) = 0;                                // 8
    virtual void removeListener(iFeature* listener) = 0;                             // 9
    virtual iFeature* parent() = 0;                                                  // 10
    virtual iFeature* findByGrandchild(const char16_t* path, const char16_t* name,
                                       const TypedValue* typed) = 0;                 // 11
    virtual iFeature* findByValue(const char16_t* path, const TypedValue* typed) = 0; // 12
    virtual iFeature* find(const char16_t* path) = 0;                                // 13
    virtual bool childTyped(const char16_t* path, TypedValue* out) = 0;              // 14
    virtual bool setChildTyped(const char16_t* path, const TypedValue* typed) = 0;   // 15
    virtual iModScriptObject* scriptObject() = 0;                                    // 16
    virtual iContext* context() = 0;                                                 // 17
    virtual iFeature* root() = 0;                                                    // 18
    virtual iPropertyIterator* children() = 0; // 19: a new iterator (count 1; the caller releases it)
    virtual bool typed(TypedValue* out) = 0;                                         // 20
    virtual iValue* value() = 0;                                                     // 21
    virtual bool setTyped(const TypedValue* typed) = 0;                              // 22
    virtual iValueArray* valueArray() = 0;                                           // 23
    virtual iFeature* copy() = 0;              // 24: a deep copy (count 1; the caller releases it)

protected:
    ~iFeature() = default;
};

class iContext : public iUnknown {
public:
    virtual int32_t reserved2(uintptr_t, uintptr_t) = 0;                            // 2
    virtual int32_t reserved3(uintptr_t, uintptr_t, uintptr_t) = 0;                 // 3
    // The sheet parameter points to a DOCUMENTPROPERTYHEADER (documentSheet) or a DEVICEPROPERTYHEADER
    // (deviceSheet). For the init reason the answer is 0 on success and 1 on failure.
    virtual int32_t documentSheet(PROPSHEETUI_INFO* info, LPARAM param) = 0;        // 4
    virtual int32_t deviceSheet(PROPSHEETUI_INFO* info, LPARAM param) = 0;          // 5
    virtual int32_t pushResolver(Resolver resolver, void* contextWord) = 0;         // 6
    virtual void* popResolver() = 0;                                                // 7
    virtual int32_t resolve(PropertyRequest* request) = 0;                          // 8
    virtual iFeature* featureRoot() = 0;                                            // 9
    // A new feature (count 1; the caller releases it).
    virtual iFeature* createProperty(const char16_t* name, int32_t kind, int32_t valueType) = 0; // 10
    virtual int32_t openTransaction() = 0;                                          // 11
    virtual int32_t evalTransaction() = 0;                                          // 12
    virtual int32_t undoTransaction() = 0;                                          // 13
    virtual int32_t closeTransaction() = 0;                                         // 14

protected:
    ~iContext() = default;
};

// The engine's one entry point: a new context with count 1, or null when memory is exhausted.
extern "C" iContext* getDevIC();
