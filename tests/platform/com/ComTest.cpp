/*
 * Tests the per-thread COM initialisation depth, task-memory allocation and the reference counting
 * of tvp::ComPtr. The first test nests CoInitialize calls on one thread and shows that another
 * thread starts at depth zero. The last walks a ComPtr through copy, move, assignment, as(),
 * put(), detach and attach, reading a stack object's count after each step. Counter never deletes
 * itself, so its count can be read down to the final 1.
 */
#include <objbase.h>
#include <tvp/ComPtr.h>

#include <gtest/gtest.h>

#include <thread>

DEFINE_GUID(IID_ITestCounter, 0x5a1e0d2c, 0x31f4, 0x4b7e, 0x9a, 0x11, 0x0c, 0x6d, 0x2b, 0x8e, 0x44, 0x01);

// One method, so a round trip through IUnknown can be checked by calling value().
struct ITestCounter : IUnknown {
    virtual int STDMETHODCALLTYPE value() = 0;
};
// The IID declaration opens namespace tvp, so it stands at global scope.
TV_DECLARE_IID(ITestCounter, IID_ITestCounter)

namespace {

// Counts its references; the test owns the object and checks the count, so nothing is deleted here.
class Counter : public ITestCounter {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) {
            return E_POINTER;
        }
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITestCounter)) {
            *out = static_cast<ITestCounter*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
    // Returns the new count without deleting; the starting 1 is the stack owner's reference.
    ULONG STDMETHODCALLTYPE Release() override { return --count; }
    int STDMETHODCALLTYPE value() override { return 42; }

    ULONG count{1};
};

TEST(Com, InitialisationNestsPerThreadAndKeepsItsModel) {
    ASSERT_EQ(tvp::comInitDepth(), 0);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // Repeats on the same thread answer S_FALSE but still deepen the count; only the change of
    // model is refused with RPC_E_CHANGED_MODE and not counted, so the depth is 3.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(tvp::comInitDepth(), 3);
    int otherDepth = -1;
    // The other thread starts from depth 0 and may pick the multithreaded model.
    std::thread other([&] {
        otherDepth = tvp::comInitDepth();
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    });
    other.join();
    EXPECT_EQ(otherDepth, 0);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(tvp::comInitDepth(), 0);
    CoUninitialize(); // unbalanced: ignored
    EXPECT_EQ(tvp::comInitDepth(), 0);
    // Fully uninitialised, the thread may choose again.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

TEST(Com, TaskMemory) {
    // A zero-size request still returns a block.
    void* block = CoTaskMemAlloc(0);
    ASSERT_NE(block, nullptr);
    block = CoTaskMemRealloc(block, 64);
    ASSERT_NE(block, nullptr);
    static_cast<char*>(block)[63] = 'x';
    EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr); // frees the block
    // A null block with a size acts as an allocation.
    void* fresh = CoTaskMemRealloc(nullptr, 8);
    ASSERT_NE(fresh, nullptr);
    CoTaskMemFree(fresh);
    CoTaskMemFree(nullptr);
}

TEST(Com, ComPtrCountsEveryReference) {
    Counter object;
    {
        tvp::ComPtr<ITestCounter> a(&object);
        // Constructing from a raw pointer adds a reference: 1 to 2.
        EXPECT_EQ(object.count, 2u);
        tvp::ComPtr<ITestCounter> b = a;
        EXPECT_EQ(object.count, 3u);
        tvp::ComPtr<ITestCounter> c = std::move(b);
        EXPECT_EQ(object.count, 3u);
        EXPECT_FALSE(b);
        EXPECT_TRUE(b == nullptr);
        EXPECT_TRUE(a == c);
        c = a; // same object: no change
        EXPECT_EQ(object.count, 3u);
        tvp::ComPtr<ITestCounter>& alias = c;
        c = alias; // self-assignment keeps the reference
        EXPECT_EQ(object.count, 3u);
        c = nullptr;
        EXPECT_EQ(object.count, 2u);

        tvp::ComPtr<IUnknown> unknown;
        // as() adds one through QueryInterface: 2 to 3, and filling back adds another, to 4.
        EXPECT_EQ(a.as(unknown), S_OK);
        EXPECT_EQ(object.count, 3u);
        tvp::ComPtr<ITestCounter> back;
        EXPECT_EQ(unknown.as(back), S_OK);
        EXPECT_EQ(back->value(), 42);
        EXPECT_EQ(object.count, 4u);

        // put() releases what is held before handing out the slot.
        EXPECT_EQ(object.QueryInterface(IID_PPV_ARGS(back.put())), S_OK);
        // The reference back held was released (4 to 3) and the query added one (back to 4).
        EXPECT_EQ(object.count, 4u);

        // detach hands over the reference without releasing it, and attach takes it without an
        // AddRef.
        ITestCounter* raw = a.detach();
        EXPECT_EQ(object.count, 4u);
        a.attach(raw);
        EXPECT_EQ(object.count, 4u);
        tvp::ComPtr<ITestCounter> empty;
        // A failed query empties the output instead of leaving its old reference there.
        EXPECT_EQ(empty.as(unknown), E_POINTER);
        EXPECT_FALSE(unknown);
        EXPECT_EQ(object.count, 3u);
        // as() into a holder that already has a reference releases the old one first, so repeating
        // it keeps 4.
        EXPECT_EQ(a.as(unknown), S_OK);
        EXPECT_EQ(object.count, 4u);
        EXPECT_EQ(a.as(unknown), S_OK);
        EXPECT_EQ(object.count, 4u);
        unknown.reset();
        EXPECT_EQ(object.count, 3u);
    }
    // Leaving scope released a and back, returning to the owner's 1.
    EXPECT_EQ(object.count, 1u);
}

} // namespace
