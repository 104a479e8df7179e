// BSTR: UTF-16 text preceded by its length in bytes (32 bits) and followed by a terminating zero, so
// that a BSTR can be passed wherever a terminated string is expected and still hold embedded zeros.
#include <oleauto.h>

#include <tvp/text.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

// Allocates room for `bytes` bytes of text plus a two-byte terminator; the text is left as it is.
BSTR allocateBytes(size_t bytes) {
    if (bytes > UINT32_MAX - 8) {
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block) {
        return nullptr;
    }
    uint32_t length = uint32_t(bytes);
    std::memcpy(block, &length, kPrefix);
    block[kPrefix + bytes] = 0;
    block[kPrefix + bytes + 1] = 0;
    return reinterpret_cast<BSTR>(block + kPrefix);
}

unsigned char* blockOf(BSTR bstr) {
    return reinterpret_cast<unsigned char*>(bstr) - kPrefix;
}

} // namespace

extern "C" BSTR STDAPICALLTYPE SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
    if (ui > (UINT32_MAX - 8) / sizeof(OLECHAR)) {
        return nullptr;
    }
    BSTR result = allocateBytes(size_t(ui) * sizeof(OLECHAR));
    if (!result) {
        return nullptr;
    }
    if (strIn) {
        std::memcpy(result, strIn, size_t(ui) * sizeof(OLECHAR));
    } else {
        std::memset(result, 0, size_t(ui) * sizeof(OLECHAR));
    }
    return result;
}

extern "C" BSTR STDAPICALLTYPE SysAllocString(const OLECHAR* psz) {
    if (!psz) {
        return nullptr;
    }
    size_t length = tvp::u16len(psz);
    if (length > UINT_MAX) {
        return nullptr;
    }
    return SysAllocStringLen(psz, UINT(length));
}

extern "C" BSTR STDAPICALLTYPE SysAllocStringByteLen(LPCSTR psz, UINT len) {
    BSTR result = allocateBytes(len);
    if (!result) {
        return nullptr;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(result);
    if (psz) {
        std::memcpy(bytes, psz, len);
    } else {
        std::memset(bytes, 0, len);
    }
    return result;
}

extern "C" void STDAPICALLTYPE SysFreeString(BSTR bstrString) {
    if (bstrString) {
        std::free(blockOf(bstrString));
    }
}

extern "C" INT STDAPICALLTYPE SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
    if (!pbstr) {
        return FALSE;
    }
    // The new text may point into the old string, so it is copied before the old one is freed.
    BSTR replacement = SysAllocStringLen(psz, len);
    if (!replacement) {
        return FALSE;
    }
    SysFreeString(*pbstr);
    *pbstr = replacement;
    return TRUE;
}

extern "C" INT STDAPICALLTYPE SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (!pbstr) {
        return FALSE;
    }
    if (!psz) {
        SysFreeString(*pbstr);
        *pbstr = nullptr;
        return TRUE;
    }
    size_t length = tvp::u16len(psz);
    if (length > UINT_MAX) {
        return FALSE;
    }
    return SysReAllocStringLen(pbstr, psz, UINT(length));
}

extern "C" UINT STDAPICALLTYPE SysStringByteLen(BSTR bstr) {
    if (!bstr) {
        return 0;
    }
    uint32_t length = 0;
    std::memcpy(&length, blockOf(bstr), kPrefix);
    return length;
}

extern "C" UINT STDAPICALLTYPE SysStringLen(BSTR pbstr) {
    return SysStringByteLen(pbstr) / sizeof(OLECHAR);
}
