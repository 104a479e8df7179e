// GUID texts and the class registry behind CoCreateInstance, CoGetClassObject and CLSIDFromProgID.
#include <objbase.h>
#include <oaidl.h>

#include <tvp/ClassRegistry.h>
#include <tvp/ComPtr.h>

#include <gtest/gtest.h>

#include <string>

namespace {

DEFINE_GUID(CLSID_Sample, 0x01234567, 0x89AB, 0xCDEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF);
DEFINE_GUID(CLSID_Other, 0xFEDCBA98, 0x7654, 0x3210, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10);

// Counts live instances in s_live, so each test can show every created object was destroyed.
class Counted final : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (IsEqualIID(riid, IID_IUnknown)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --m_refs;
        if (!left) {
            --s_live;
            delete this;
        }
        return left;
    }
    Counted() { ++s_live; }
    static int s_live;

private:
    // Starts at 0, so whoever creates one takes the first reference.
    ULONG m_refs{0};
};
int Counted::s_live = 0;

// The temporary reference keeps the object alive through QueryInterface: on success the count goes
// 0, 1, 2, 1 and the caller owns it; on failure 0, 1, 0 deletes it, so a refused IID leaks
// nothing.
HRESULT createCounted(IUnknown* outer, REFIID iid, void** out) {
    if (outer) {
        return CLASS_E_NOAGGREGATION;
    }
    auto* object = new Counted;
    object->AddRef();
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

class ClassRegistryTest : public ::testing::Test {
protected:
    // The registry is one process-wide instance, so both classes are removed after each test to
    // keep them out of later tests, then no Counted may survive.
    void TearDown() override {
        tvp::ClassRegistry::instance().unregisterClass(CLSID_Sample);
        tvp::ClassRegistry::instance().unregisterClass(CLSID_Other);
        EXPECT_EQ(Counted::s_live, 0);
    }
};

TEST(GuidText, RoundTripsAndRejectsMalformedTexts) {
    OLECHAR text[CHARS_IN_GUID];
    // CHARS_IN_GUID counts the terminator, so a buffer one shorter fails with 0.
    ASSERT_EQ(StringFromGUID2(CLSID_Sample, text, CHARS_IN_GUID), CHARS_IN_GUID);
    EXPECT_EQ(std::u16string(text), u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(StringFromGUID2(CLSID_Sample, text, CHARS_IN_GUID - 1), 0);

    CLSID parsed;
    // Lower-case hex parses to the same GUID.
    ASSERT_EQ(CLSIDFromString(u"{01234567-89ab-cdef-0123-456789abcdef}", &parsed), S_OK);
    EXPECT_TRUE(IsEqualGUID(parsed, CLSID_Sample));
    IID iid;
    ASSERT_EQ(IIDFromString(u"{01234567-89AB-CDEF-0123-456789ABCDEF}", &iid), S_OK);
    EXPECT_TRUE(IsEqualGUID(iid, CLSID_Sample));

    // In order: no braces, no closing brace, a non-hex digit, a misplaced dash, trailing text, and
    // far too short; each must fail.
    for (const char16_t* bad :
         {u"01234567-89AB-CDEF-0123-456789ABCDEF", u"{01234567-89AB-CDEF-0123-456789ABCDEF",
          u"{01234567-89AB-CDEF-0123-456789ABCDEG}", u"{0123456789AB-CDEF-0123-456789ABCDEF-}",
          u"{01234567-89AB-CDEF-0123-456789ABCDEF}x", u"x"}) {
        // The first three characters name the failing case; a failed CLSIDFromString also writes
        // GUID_NULL, while IIDFromString answers E_INVALIDARG.
        EXPECT_EQ(CLSIDFromString(bad, &parsed), CO_E_CLASSSTRING) << std::string(bad, bad + 3);
        EXPECT_TRUE(IsEqualGUID(parsed, GUID_NULL));
        EXPECT_EQ(IIDFromString(bad, &iid), E_INVALIDARG);
    }

    LPOLESTR allocated = nullptr;
    ASSERT_EQ(StringFromCLSID(CLSID_Other, &allocated), S_OK);
    EXPECT_EQ(std::u16string(allocated), u"{FEDCBA98-7654-3210-FEDC-BA9876543210}");
    CoTaskMemFree(allocated);
}

TEST_F(ClassRegistryTest, CreatesRegisteredClassesByClsidAndProgId) {
    tvp::ComPtr<IUnknown> object;
    // Before registration neither the CLSID nor the ProgID resolves.
    EXPECT_EQ(CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.putVoid()),
              REGDB_E_CLASSNOTREG);
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"Sample.Object", &clsid), CO_E_CLASSSTRING);

    ASSERT_EQ(tvp::ClassRegistry::instance().registerClass(CLSID_Sample, u"Sample.Object", createCounted),
              S_OK);
    ASSERT_EQ(CLSIDFromProgID(u"sample.OBJECT", &clsid), S_OK) << "ProgIDs ignore case";
    EXPECT_TRUE(IsEqualGUID(clsid, CLSID_Sample));
    // A context that includes in-process is enough even when a local server is also asked for.
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               object.putVoid()),
              S_OK);
    EXPECT_EQ(Counted::s_live, 1);
    object.reset();
    EXPECT_EQ(Counted::s_live, 0);

    tvp::ComPtr<IDispatch> dispatch;
    // The creator answers only IUnknown, and its error passes straight through CoCreateInstance.
    EXPECT_EQ(
        CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, dispatch.putVoid()),
        E_NOINTERFACE);
    EXPECT_EQ(CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, object.putVoid()),
              REGDB_E_CLASSNOTREG)
        << "there are no out-of-process servers";
    // Any non-null outer is refused by createCounted before it creates anything.
    tvp::ComPtr<IUnknown> outer(new Counted);
    EXPECT_EQ(
        CoCreateInstance(CLSID_Sample, outer.get(), CLSCTX_INPROC_SERVER, IID_IDispatch, dispatch.putVoid()),
        CLASS_E_NOAGGREGATION);

    tvp::ComPtr<IClassFactory> factory;
    ASSERT_EQ(
        CoGetClassObject(CLSID_Sample, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()),
        S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.putVoid()), S_OK);
    // Lock and unlock both succeed and balance.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    object.reset();

    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_Sample, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"Sample.Object");
    CoTaskMemFree(progId);
    ASSERT_EQ(CLSIDFromString(u"Sample.Object", &clsid), S_OK) << "a registered ProgID is a class text too";
}

TEST_F(ClassRegistryTest, TestsCanFailOrRemoveAClass) {
    ASSERT_EQ(tvp::ClassRegistry::instance().registerClass(CLSID_Sample, u"Sample.Object", createCounted),
              S_OK);
    // A creation failure is set per class and holds until reset with S_OK.
    tvp::ClassRegistry::instance().setCreationFailure(CLSID_Sample, E_OUTOFMEMORY);
    tvp::ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.putVoid()),
              E_OUTOFMEMORY);
    EXPECT_FALSE(object);
    tvp::ClassRegistry::instance().setCreationFailure(CLSID_Sample, S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.putVoid()),
              S_OK);
    object.reset();

    // A ProgID moves to the class registered with it last.
    ASSERT_EQ(tvp::ClassRegistry::instance().registerClass(CLSID_Other, u"SAMPLE.object", createCounted),
              S_OK);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"Sample.Object", &clsid), S_OK);
    EXPECT_TRUE(IsEqualGUID(clsid, CLSID_Other));

    // Unregistering answers true once, then false; the ProgID left with CLSID_Other, so it no
    // longer resolves although CLSID_Sample is still registered.
    EXPECT_TRUE(tvp::ClassRegistry::instance().unregisterClass(CLSID_Other));
    EXPECT_FALSE(tvp::ClassRegistry::instance().unregisterClass(CLSID_Other));
    EXPECT_EQ(CLSIDFromProgID(u"Sample.Object", &clsid), CO_E_CLASSSTRING);
    // A class needs a creator; a null ProgID alone is allowed, as the next test shows.
    EXPECT_EQ(tvp::ClassRegistry::instance().registerClass(CLSID_Other, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(ClassRegistryTest, ACreatorThatThrowsFailsTheCall) {
    ASSERT_EQ(
        tvp::ClassRegistry::instance().registerClass(
            CLSID_Sample, nullptr, [](IUnknown*, REFIID, void**) -> HRESULT { throw std::bad_alloc(); }),
        S_OK);
    tvp::ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.putVoid()),
              E_OUTOFMEMORY);
}

} // namespace
