// The IEnumVARIANT over a copy of a list.
#include <oleauto.h>

#include <tvp/ComPtr.h>
#include <tvp/VariantEnumerator.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VariantEnumerator, WalksItsOwnCopy) {
    VARIANT items[3];
    for (int i = 0; i < 3; ++i) {
        VariantInit(&items[i]);
        items[i].vt = VT_BSTR;
        items[i].bstrVal = SysAllocString(i == 0 ? u"a" : i == 1 ? u"b" : u"c");
    }
    tvp::ComPtr<IEnumVARIANT> enumerator;
    // The call copies all three items, and the originals are cleared right after.
    ASSERT_EQ(tvp::createVariantEnumerator(items, 3, enumerator.put()), S_OK);
    // Later changes to the list do not reach the enumeration.
    for (auto& item : items) {
        VariantClear(&item);
    }

    VARIANT out[4];
    ULONG fetched = 0;
    // Two of the three are fetched: out[0] is "a" and out[1] is "b".
    ASSERT_EQ(enumerator->Next(2, out, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(std::u16string(out[1].bstrVal), u"b");
    tvp::ComPtr<IEnumVARIANT> clone;
    // The clone is taken after two items, so its position is at the third.
    ASSERT_EQ(enumerator->Clone(clone.put()), S_OK);
    // Only "c" is left, so one item is fetched into out[2] and the result is S_FALSE.
    EXPECT_EQ(enumerator->Next(4, out + 2, &fetched), S_FALSE) << "fewer left than asked for";
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(std::u16string(out[2].bstrVal), u"c");
    // At the end, Next returns S_FALSE with nothing fetched. A null count pointer is accepted when
    // one item is asked for.
    EXPECT_EQ(enumerator->Next(1, out + 3, nullptr), S_FALSE);
    // Asking for more than one item without a count pointer is rejected.
    EXPECT_EQ(enumerator->Next(2, out + 3, nullptr), E_INVALIDARG);
    // Only out[0] to out[2] were filled, so out[3] is not cleared.
    for (int i = 0; i < 3; ++i) {
        VariantClear(&out[i]);
    }

    // The clone goes on from where it was made.
    ASSERT_EQ(clone->Next(1, out, nullptr), S_OK);
    EXPECT_EQ(std::u16string(out[0].bstrVal), u"c");
    VariantClear(&out[0]);
    EXPECT_EQ(clone->Reset(), S_OK);
    // After Reset, Skip(2) fits in three items. The next Skip(2) has only one left and returns
    // S_FALSE.
    EXPECT_EQ(clone->Skip(2), S_OK);
    EXPECT_EQ(clone->Skip(2), S_FALSE);
    // A null list is rejected when a count is given. With a count of zero it gives an enumerator
    // that is empty from the start.
    EXPECT_EQ(tvp::createVariantEnumerator(nullptr, 1, clone.put()), E_INVALIDARG);
    ASSERT_EQ(tvp::createVariantEnumerator(nullptr, 0, clone.put()), S_OK);
    EXPECT_EQ(clone->Next(1, out, &fetched), S_FALSE);
}

} // namespace
