// Type-library reader: any bytes are refused or give a library whose every description can be read.
#include "platform/src/typelib/TypeLib.h"
#include "platform/src/typelib/TypeLibraryImage.h"

#include <oleauto.h>

#include <cstddef>
#include <cstdint>

namespace {

// Reads one type's attributes, then for each function asks for its names, its documentation and
// the record types its parameters refer to, then resolves each interface the type implements; each
// description, string and type info it obtains is released before it moves on.
void walk(ITypeInfo* info) {
    TYPEATTR* attr = nullptr;
    // Both loop bounds, cFuncs and cImplTypes, come from attr, so a type whose attributes cannot
    // be read is skipped whole.
    if (FAILED(info->GetTypeAttr(&attr))) {
        return;
    }
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* desc = nullptr;
        if (FAILED(info->GetFuncDesc(i, &desc))) {
            continue;
        }
        // Up to four names are asked for, the function's own and its first parameters'; count says
        // how many were filled, and only those are freed.
        BSTR names[4] = {};
        UINT count = 0;
        if (SUCCEEDED(info->GetNames(desc->memid, names, 4, &count))) {
            for (UINT k = 0; k < count; ++k) {
                SysFreeString(names[k]);
            }
        }
        BSTR name = nullptr;
        BSTR doc = nullptr;
        if (SUCCEEDED(info->GetDocumentation(desc->memid, &name, &doc, nullptr, nullptr))) {
            SysFreeString(name);
            SysFreeString(doc);
        }
        for (SHORT p = 0; p < desc->cParams; ++p) {
            const TYPEDESC* type = &desc->lprgelemdescParam[p].tdesc;
            // Pointer levels are followed down, so a parameter typed as a pointer to a pointer to
            // a record still reaches its VT_USERDEFINED entry.
            while (type->vt == VT_PTR) {
                type = type->lptdesc;
            }
            ITypeInfo* referenced = nullptr;
            if (type->vt == VT_USERDEFINED && SUCCEEDED(info->GetRefTypeInfo(type->hreftype, &referenced))) {
                referenced->Release();
            }
        }
        info->ReleaseFuncDesc(desc);
    }
    for (UINT i = 0; i < attr->cImplTypes; ++i) {
        HREFTYPE ref = 0;
        ITypeInfo* implemented = nullptr;
        // A failure of either call skips that interface; implemented is released only when both
        // succeeded.
        if (SUCCEEDED(info->GetRefTypeOfImplType(i, &ref)) &&
            SUCCEEDED(info->GetRefTypeInfo(ref, &implemented))) {
            implemented->Release();
        }
    }
    info->ReleaseTypeAttr(attr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<const tvp::TypeLibraryImage> image;
    // Bytes the image parser refuses end the case before any library exists.
    if (FAILED(tvp::TypeLibraryImage::parse(data, size, image))) {
        return 0;
    }
    // The library is given up at the end through Release rather than delete.
    auto* library = new tvp::TypeLib(image);
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
        ITypeInfo* info = nullptr;
        if (SUCCEEDED(library->GetTypeInfo(i, &info))) {
            walk(info);
            info->Release();
        }
    }
    library->Release();
    return 0;
}
