// A host's view of the engine: this program includes the public header and nothing else of the
// project, names everything a host driver module needs from it, and links with libtavui.so alone. It
// fails to compile when a name is missing or a record changes its shape, fails to link when the library
// stops exporting the entry, and fails at run time when an operation moves to another slot of its
// interface, because hosts built against an older header would then call the wrong one.
#include <tavui/host.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// Checks from outside the project that the public header still gives hosts the contract they were
// built against. Compile-time asserts fix the signatures, the class hierarchy and the byte layout
// of each record. checkSlots reads each virtual operation's vtable slot from its member pointer
// and compares it with a fixed number. checkUse calls a resolver, fills the records, and takes and
// drops references on the context that getDevIC answers. Each run-time mismatch goes through
// check, which prints it and adds to g_failures, and main turns any non-zero count into exit
// status 1.
int g_failures = 0;

// Records a failed condition without stopping, so one run reports every broken slot and record
// instead of only the first.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "host contract: %s\n", what);
        ++g_failures;
    }
}

// The vtable slot of a virtual member function, read from its pointer-to-member representation: on the
// Itanium C++ ABI the first word of a pointer to a virtual function is one plus the slot's byte offset.
template <class F> long slotOf(F member) {
    // On Itanium a pointer to member function is two words: the function word and a
    // this-adjustment. A different size means another ABI, where the decoding below would mean
    // nothing.
    static_assert(sizeof(F) == 2 * sizeof(void*), "Itanium pointer-to-member layout");
    std::ptrdiff_t word = 0;
    // The first word is copied out with memcpy because a pointer to member cannot be cast to an
    // integer.
    std::memcpy(&word, &member, sizeof word);
    // The Itanium ABI marks a virtual function by setting the low bit of this word. An even word
    // is taken as a plain address and answers -1, which never equals a slot number.
    if ((word & 1) == 0) {
        return -1; // not virtual
    }
    // Example with 8-byte pointers: slot 3 has byte offset 24, so the word is 25, and (25 - 1) / 8
    // gives 3.
    return long((word - 1) / std::ptrdiff_t(sizeof(void*)));
}

// Expands to one check per operation, with a message that names the interface, the operation and
// the expected slot, such as "iUnknown::retain is not in slot 0".
#define SLOT(Iface, op, n) check(slotOf(&Iface::op) == (n), #Iface "::" #op " is not in slot " #n)

// Every name of the contract, as a host spells it.
static_assert(std::is_same_v<decltype(&getDevIC), iContext* (*)()>,
              "getDevIC takes nothing, answers a context");
// Resolver must stay a plain function pointer that takes the host's context word and the request
// record.
static_assert(std::is_same_v<Resolver, int32_t (*)(void*, PropertyRequest*)>, "Resolver");
static_assert(std::is_abstract_v<iUnknown> && std::is_abstract_v<iContext> && std::is_abstract_v<iFeature> &&
                  std::is_abstract_v<iValueBase> && std::is_abstract_v<iValue> &&
                  std::is_abstract_v<iValueArray> && std::is_abstract_v<iPropertyIterator>,
              "the engine interfaces are abstract classes");
// Counted interfaces inherit retain and release from iUnknown, which is why their own slots in
// checkSlots begin at 2.
static_assert(std::is_base_of_v<iUnknown, iContext> && std::is_base_of_v<iUnknown, iFeature> &&
                  std::is_base_of_v<iUnknown, iPropertyIterator>,
              "contexts, features and iterators are counted");
// iValueBase must not derive from iUnknown. Values have no retain or release; they are disposed of
// through destroy, which therefore sits in slot 0.
static_assert(std::is_base_of_v<iValueBase, iValue> && std::is_base_of_v<iValueBase, iValueArray> &&
                  !std::is_base_of_v<iUnknown, iValueBase>,
              "values are not counted");
// Lets a host that catches std::exception also catch the engine's failures, as checkUse does at
// its end.
static_assert(std::is_base_of_v<std::exception, TavTextException>, "hosts may catch the engine's exception");

// Records keep the field order hosts were built with.
static_assert(offsetof(PropertyRequest, id) < offsetof(PropertyRequest, operation) &&
                  offsetof(PropertyRequest, operation) < offsetof(PropertyRequest, contextWord) &&
                  offsetof(PropertyRequest, contextWord) < offsetof(PropertyRequest, property),
              "PropertyRequest order");
// Only the order of the PropertyRequest fields is asserted, not their offsets. The two pointer
// fields must still keep their exact types.
static_assert(std::is_same_v<decltype(PropertyRequest::contextWord), void*> &&
                  std::is_same_v<decltype(PropertyRequest::property), iFeature*>,
              "PropertyRequest fields");
// TypedValue must keep its type tag ahead of the payload.
static_assert(offsetof(TypedValue, type) < offsetof(TypedValue, payload), "TypedValue order");
// The payload union must hold a pointer with a 32-bit length, which is at least 12 bytes with
// 8-byte pointers, and also an 8-byte integer for the 64-bit value types.
static_assert(sizeof(TypedValue::payload) >= sizeof(void*) + sizeof(uint32_t) &&
                  sizeof(TypedValue::payload) >= 8,
              "a payload holds a pointer with a 32-bit length, and 64-bit numbers");

// Offsets are written in terms of pointer size so that one set of asserts holds for both 32-bit
// and 64-bit builds.
constexpr size_t kPtr = sizeof(void*);
// Example with 8-byte pointers: four fields fill bytes 0 to 7. hComPropSheet then sits at 8,
// pfnComPropSheet at 16, lParamInit at 24, UserData at 32 and Result at 40.
static_assert(offsetof(PROPSHEETUI_INFO, cbSize) == 0 && offsetof(PROPSHEETUI_INFO, Version) == 2 &&
                  offsetof(PROPSHEETUI_INFO, Flags) == 4 && offsetof(PROPSHEETUI_INFO, Reason) == 6 &&
                  offsetof(PROPSHEETUI_INFO, hComPropSheet) == 8 &&
                  offsetof(PROPSHEETUI_INFO, pfnComPropSheet) == 8 + kPtr &&
                  offsetof(PROPSHEETUI_INFO, lParamInit) == 8 + 2 * kPtr &&
                  offsetof(PROPSHEETUI_INFO, UserData) == 8 + 3 * kPtr &&
                  offsetof(PROPSHEETUI_INFO, Result) == 8 + 4 * kPtr,
              "PROPSHEETUI_INFO layout");
// cbSize and Reserved share the first pointer-sized word, so hPrinter begins at kPtr. fMode
// follows 4 bytes after cbOut, which puts it at 44 with 8-byte pointers.
static_assert(offsetof(DOCUMENTPROPERTYHEADER, cbSize) == 0 &&
                  offsetof(DOCUMENTPROPERTYHEADER, Reserved) == 2 &&
                  offsetof(DOCUMENTPROPERTYHEADER, hPrinter) == kPtr &&
                  offsetof(DOCUMENTPROPERTYHEADER, pszPrinterName) == 2 * kPtr &&
                  offsetof(DOCUMENTPROPERTYHEADER, pdmIn) == 3 * kPtr &&
                  offsetof(DOCUMENTPROPERTYHEADER, pdmOut) == 4 * kPtr &&
                  offsetof(DOCUMENTPROPERTYHEADER, cbOut) == 5 * kPtr &&
                  offsetof(DOCUMENTPROPERTYHEADER, fMode) == 5 * kPtr + 4,
              "DOCUMENTPROPERTYHEADER layout");
// The device header has the same leading layout: two small fields, then hPrinter and
// pszPrinterName in the next two pointer-sized words.
static_assert(offsetof(DEVICEPROPERTYHEADER, cbSize) == 0 && offsetof(DEVICEPROPERTYHEADER, Flags) == 2 &&
                  offsetof(DEVICEPROPERTYHEADER, hPrinter) == kPtr &&
                  offsetof(DEVICEPROPERTYHEADER, pszPrinterName) == 2 * kPtr,
              "DEVICEPROPERTYHEADER layout");
// Printer names are pinned to char16_t, the same type the engine's other text takes.
static_assert(std::is_same_v<decltype(DOCUMENTPROPERTYHEADER::pszPrinterName), char16_t*>,
              "printer names are UTF-16");

// Counted interfaces put retain and release in slots 0 and 1. iValue and iValueArray each continue
// iValueBase's seven slots from slot 7. A host calls through these positions, so reordering a
// declaration would send its calls to the wrong operation while everything still compiles.
void checkSlots() {
    SLOT(iUnknown, retain, 0);
    SLOT(iUnknown, release, 1);

    SLOT(iValueBase, destroy, 0);
    SLOT(iValueBase, type, 1);
    SLOT(iValueBase, isSet, 2);
    SLOT(iValueBase, setSilent, 3);
    SLOT(iValueBase, parse, 4);
    SLOT(iValueBase, clone, 5);
    SLOT(iValueBase, setHostApply, 6);

    SLOT(iValue, asUInt64, 7);
    SLOT(iValue, asInt64, 8);
    SLOT(iValue, asRaw, 9);
    SLOT(iValue, toParams, 10);
    SLOT(iValue, asFeature, 11);
    SLOT(iValue, asBinary, 12);
    SLOT(iValue, asNarrowText, 13);
    SLOT(iValue, asText, 14);
    SLOT(iValue, asBool, 15);
    SLOT(iValue, asUShort, 16);
    SLOT(iValue, asShort, 17);
    SLOT(iValue, asULong, 18);
    SLOT(iValue, asLong, 19);
    SLOT(iValue, assignUInt64, 20);
    SLOT(iValue, assignInt64, 21);
    SLOT(iValue, assignTyped, 22);
    SLOT(iValue, assignFromParams, 23);
    SLOT(iValue, assignFeature, 24);
    SLOT(iValue, assignBinary, 25);
    SLOT(iValue, assignText, 26);
    SLOT(iValue, assignBool, 27);
    SLOT(iValue, assignUShort, 28);
    SLOT(iValue, assignShort, 29);
    SLOT(iValue, assignULong, 30);
    SLOT(iValue, assignLong, 31);
    SLOT(iValue, acceptsParams, 32);
    SLOT(iValue, acceptsFeature, 33);
    SLOT(iValue, acceptsText, 34);
    SLOT(iValue, acceptsBool, 35);
    SLOT(iValue, acceptsUShort, 36);
    SLOT(iValue, acceptsShort, 37);
    SLOT(iValue, acceptsULong, 38);
    SLOT(iValue, acceptsLong, 39);

    // iValueArray reuses slots 7 and up for its own operations, so the same slot index names
    // different operations on iValue and on iValueArray.
    SLOT(iValueArray, elementCount, 7);
    SLOT(iValueArray, elementAt, 8);
    SLOT(iValueArray, appendElement, 9);
    SLOT(iValueArray, insertElement, 10);
    SLOT(iValueArray, removeElement, 11);
    SLOT(iValueArray, newElement, 12);

    SLOT(iPropertyIterator, append, 2);
    SLOT(iPropertyIterator, current, 3);
    SLOT(iPropertyIterator, first, 4);
    SLOT(iPropertyIterator, valid, 5);
    SLOT(iPropertyIterator, last, 6);
    SLOT(iPropertyIterator, next, 7);
    SLOT(iPropertyIterator, previous, 8);
    SLOT(iPropertyIterator, insert, 9);
    SLOT(iPropertyIterator, remove, 10);
    SLOT(iPropertyIterator, count, 11);

    SLOT(iFeature, name, 2);
    SLOT(iFeature, setName, 3);
    SLOT(iFeature, hid, 4);
    SLOT(iFeature, setHid, 5);
    SLOT(iFeature, relation, 6);
    SLOT(iFeature, kind, 7);
    SLOT(iFeature, addListener, 8);
    SLOT(iFeature, removeListener, 9);
    SLOT(iFeature, parent, 10);
    SLOT(iFeature, findByGrandchild, 11);
    SLOT(iFeature, findByValue, 12);
    SLOT(iFeature, find, 13);
    SLOT(iFeature, childTyped, 14);
    SLOT(iFeature, setChildTyped, 15);
    SLOT(iFeature, scriptObject, 16);
    SLOT(iFeature, context, 17);
    SLOT(iFeature, root, 18);
    SLOT(iFeature, children, 19);
    SLOT(iFeature, typed, 20);
    SLOT(iFeature, value, 21);
    SLOT(iFeature, setTyped, 22);
    SLOT(iFeature, valueArray, 23);
    SLOT(iFeature, copy, 24);

    // The reserved slots are checked as well, because removing them would shift every later
    // context operation down.
    SLOT(iContext, reserved2, 2);
    SLOT(iContext, reserved3, 3);
    SLOT(iContext, documentSheet, 4);
    SLOT(iContext, deviceSheet, 5);
    SLOT(iContext, pushResolver, 6);
    SLOT(iContext, popResolver, 7);
    SLOT(iContext, resolve, 8);
    SLOT(iContext, featureRoot, 9);
    SLOT(iContext, createProperty, 10);
    SLOT(iContext, openTransaction, 11);
    SLOT(iContext, evalTransaction, 12);
    SLOT(iContext, undoTransaction, 13);
    SLOT(iContext, closeTransaction, 14);
}

// A resolver as a host writes it: Config kind 0 answered, everything else passed on.
int32_t hostResolver(void* contextWord, PropertyRequest* request) {
    // Answers 0 only for request id 0 with a non-null context word. Every other case answers 1.
    return request && request->id == 0 && contextWord ? 0 : 1;
}

void checkUse() {
    int word = 0;
    // Fields in declared order: id 0, operation kTavGiveValue, the context word, and no feature.
    PropertyRequest request{0, kTavGiveValue, &word, nullptr};
    Resolver resolver = hostResolver;
    // The request's own context word is passed in, as the engine does when it calls a pushed
    // resolver.
    check(resolver(request.contextWord, &request) == 0, "a resolver answers through the request record");

    TypedValue value{};
    value.type = kTavLong;
    value.payload.l = -5;
    check(value.payload.l == -5, "TypedValue holds a long");

    // Value-initialized, so every field that is not set below is zero.
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Reason = PROPSHEETUI_REASON_INIT;
    DOCUMENTPROPERTYHEADER document{};
    document.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
    DEVICEPROPERTYHEADER device{};
    device.Flags = DPS_NOPERMISSION;
    // The flag values are pinned as numbers: DM_IN_BUFFER | DM_OUT_BUFFER must combine to 10, and
    // DPS_NOPERMISSION must be 1.
    check(info.cbSize == sizeof(PROPSHEETUI_INFO) && document.fMode == 10 && device.Flags == 1,
          "sheet records");

    // The one exported entry: a context, counted once for its caller.
    iContext* context = getDevIC();
    check(context != nullptr, "getDevIC answers a context");
    if (context) {
        // retain and release answer the new count: the caller's 1 plus one retain gives 2, and the
        // release brings it back to 1.
        check(context->retain() == 2 && context->release() == 1, "the caller holds the one reference");
        // Dropping the caller's own reference must reach 0. The context is not touched after this.
        check(context->release() == 0, "the last release ends the context");
    }

    try {
        throw TavTextException("Invalid Type");
    } catch (const std::exception& e) {
        // what() must return the exact text given to the constructor.
        check(std::strcmp(e.what(), "Invalid Type") == 0, "TavTextException carries its text");
    }
}

} // namespace

int main() {
    // Both stages only count failures and never stop early, so the use checks run even when slots
    // are wrong.
    checkSlots();
    checkUse();
    if (g_failures == 0) {
        std::printf("host contract: every name present, every record and slot in place\n");
    }
    // The exit status is the only result a build script sees: 0 when nothing failed, 1 otherwise.
    return g_failures == 0 ? 0 : 1;
}
