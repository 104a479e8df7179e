// The ZorOV type library as LoadTypeLib reads it: from the generated file and from libtavui.so, its
// descriptions, registration, and the refusal of damaged or missing libraries.
#include <ZorOV.h>

#include <libloaderapi.h>
#include <objbase.h>
#include <oleauto.h>
#include <winreg.h>

#include <harness/TempDir.h>
#include <tvp/ComPtr.h>
#include <tvp/module.h>
#include <tvp/testing/registry.h>
#include <tvp/text.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using tvp::ComPtr;

// Expanded from TAVUI_BINARY_DIR at compile time, so it names the type library generated by the
// build.
const std::u16string kTlbPath = tvp::fromUtf8(TAVUI_BINARY_DIR "/generated/ZorOV.tlb");

// Path of the module that tvp::engineModule returns, the second place the library is loaded from;
// the returned length sizes the string, so no terminator is searched for.
std::u16string enginePath() {
    char16_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(tvp::engineModule(), path, MAX_PATH);
    return std::u16string(path, length);
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// size check in the truncation test then reports.
std::string bytesOf(const std::u16string& path) {
    std::ifstream in(tvp::toUtf8(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Takes ownership of s and frees it, so callers pass BSTR results straight in; SysStringLen keeps
// embedded zeros, and a null BSTR becomes the text <null>, so a missing name shows in the failure
// message instead of breaking the comparison.
std::u16string text(BSTR s) {
    std::u16string result = s ? std::u16string(s, SysStringLen(s)) : u"<null>";
    SysFreeString(s);
    return result;
}

// A copy of the fields the tests check, taken so each FUNCDESC can be released at once.
struct FunctionInfo {
    MEMBERID memid;
    INVOKEKIND invkind;
    std::u16string name;
    SHORT params;
    WORD flags;
};

// Tolerates failure at every step: empty when there are no attributes, an index skipped when its
// description cannot be read, and a name of <null> when GetNames fails. The corruption test walks
// damaged libraries with it.
std::vector<FunctionInfo> functionsOf(ITypeInfo* info) {
    std::vector<FunctionInfo> result;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) {
        return result;
    }
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* desc = nullptr;
        if (FAILED(info->GetFuncDesc(i, &desc))) {
            continue;
        }
        BSTR name = nullptr;
        UINT count = 0;
        // Asking for one name returns only the member's own name, not those of its parameters.
        info->GetNames(desc->memid, &name, 1, &count);
        result.push_back({desc->memid, desc->invkind, text(name), desc->cParams, desc->wFuncFlags});
        info->ReleaseFuncDesc(desc);
    }
    info->ReleaseTypeAttr(attr);
    return result;
}

TEST(LoadTypeLib, ReadsTheLibraryFromFileAndFromTheEngineModule) {
    // The same checks run against the standalone file and the engine module, so both must carry
    // the same library.
    for (const std::u16string& path : {kTlbPath, enginePath()}) {
        ComPtr<ITypeLib> library;
        ASSERT_EQ(LoadTypeLib(path.c_str(), library.put()), S_OK) << tvp::toUtf8(path);
        TLIBATTR* attr = nullptr;
        ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
        EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_ZorOV));
        EXPECT_EQ(attr->wMajorVerNum, 1);
        EXPECT_EQ(attr->wMinorVerNum, 0);
        EXPECT_EQ(attr->lcid, 0x409u);
        library->ReleaseTLibAttr(attr);
        BSTR name = nullptr;
        ASSERT_EQ(library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(text(name), u"ZorOV");
        // 12 interfaces, the two imported ones and 13 coclasses.
        EXPECT_EQ(library->GetTypeInfoCount(), 27u);
    }
}

TEST(LoadTypeLib, DualInterfacesShowTheirWholeChainInTheDispatchView) {
    ComPtr<ITypeLib> library;
    ASSERT_EQ(LoadTypeLib(kTlbPath.c_str(), library.put()), S_OK);
    ComPtr<ITypeInfo> view;
    ASSERT_EQ(library->GetTypeInfoOfGuid(IID_IView, view.put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(view->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    // 3 + 4 + 8 + 4 + 4 = 23: the dispatch view of a dual interface lists the functions of every
    // base in the chain ahead of the interface's own.
    EXPECT_EQ(attr->cFuncs, 3 + 4 + 8 + 4 + 4);
    view->ReleaseTypeAttr(attr);

    std::vector<FunctionInfo> functions = functionsOf(view.get());
    ASSERT_EQ(functions.size(), 23u);
    EXPECT_EQ(functions[0].name, u"QueryInterface");
    // Inherited functions carry generated ids that step by 0x10000 per level of the chain:
    // 0x60000000, then 0x60010000, then 0x60020000, while name and features keep small ids such as
    // 1 and 13.
    EXPECT_EQ(functions[0].memid, 0x60000000);
    EXPECT_TRUE(functions[0].flags & FUNCFLAG_FRESTRICTED);
    EXPECT_EQ(functions[3].name, u"GetTypeInfoCount");
    EXPECT_EQ(functions[3].memid, 0x60010000);
    EXPECT_EQ(functions[7].name, u"GetDispID");
    EXPECT_EQ(functions[7].memid, 0x60020000);
    EXPECT_EQ(functions[7].invkind, INVOKE_FUNC);
    EXPECT_EQ(functions[15].name, u"name");
    EXPECT_EQ(functions[15].memid, 1);
    EXPECT_EQ(functions[15].invkind, INVOKE_PROPERTYGET);
    EXPECT_EQ(functions[15].params, 0) << "the retval is the result in the dispatch view";
    EXPECT_EQ(functions[16].name, u"AddEventHandler");
    EXPECT_EQ(functions[16].params, 3);
    EXPECT_EQ(functions[19].name, u"frames");
    EXPECT_EQ(functions[22].name, u"features");
    EXPECT_EQ(functions[22].memid, 13);

    // The vtable view lists only the interface's own functions, with their [retval] parameters.
    HREFTYPE ref = 0;
    // Impl type -1 of a dual interface is the vtable interface behind its dispatch view.
    ASSERT_EQ(view->GetRefTypeOfImplType(UINT(-1), &ref), S_OK);
    ComPtr<ITypeInfo> vtable;
    ASSERT_EQ(view->GetRefTypeInfo(ref, vtable.put()), S_OK);
    ASSERT_EQ(vtable->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    EXPECT_EQ(attr->cFuncs, 4);
    // The vtable still has 23 slots although only four functions are listed, because the inherited
    // slots come first.
    EXPECT_EQ(attr->cbSizeVft, 23 * sizeof(void*));
    vtable->ReleaseTypeAttr(attr);
    FUNCDESC* desc = nullptr;
    ASSERT_EQ(vtable->GetFuncDesc(0, &desc), S_OK);
    EXPECT_EQ(desc->cParams, 1);
    // The first own function returns through an [out, retval] pointer to a pointer to
    // IElementCollection, the parameter that the dispatch view hides.
    EXPECT_EQ(desc->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
    EXPECT_EQ(desc->lprgelemdescParam[0].tdesc.vt, VT_PTR);
    EXPECT_EQ(desc->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_PTR);
    ASSERT_EQ(desc->lprgelemdescParam[0].tdesc.lptdesc->lptdesc->vt, VT_USERDEFINED);
    ComPtr<ITypeInfo> referenced;
    ASSERT_EQ(
        vtable->GetRefTypeInfo(desc->lprgelemdescParam[0].tdesc.lptdesc->lptdesc->hreftype, referenced.put()),
        S_OK);
    BSTR name = nullptr;
    referenced->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(text(name), u"IElementCollection");
    vtable->ReleaseFuncDesc(desc);
}

TEST(LoadTypeLib, DescribesOptionalArgumentsDocumentationAndCoclasses) {
    ComPtr<ITypeLib> library;
    ASSERT_EQ(LoadTypeLib(kTlbPath.c_str(), library.put()), S_OK);
    ComPtr<ITypeInfo> collection;
    ASSERT_EQ(library->GetTypeInfoOfGuid(IID_IElementCollection, collection.put()), S_OK);
    BSTR names[3] = {};
    UINT count = 0;
    // Asking for up to three names of member 0 yields two: the member itself and its single
    // parameter.
    ASSERT_EQ(collection->GetNames(0, names, 3, &count), S_OK);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(text(names[0]), u"item");
    EXPECT_EQ(text(names[1]), u"arg");

    BSTR name = nullptr;
    BSTR doc = nullptr;
    ASSERT_EQ(collection->GetDocumentation(11, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(text(name), u"Find");
    EXPECT_EQ(text(doc), u"method Find");
    ASSERT_EQ(collection->GetDocumentation(DISPID_NEWENUM, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(text(name), u"_newEnum");
    EXPECT_EQ(doc, nullptr) << "_newEnum has no help string";
    // MEMBERID_NIL asks for the type's own documentation instead of a member's.
    ASSERT_EQ(collection->GetDocumentation(MEMBERID_NIL, nullptr, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(text(doc), u"IElementCollection Interface");
    EXPECT_EQ(collection->GetDocumentation(99, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);

    MEMBERID ids[2] = {};
    // Name lookup ignores case: COUNT finds count at 10. In a two-name lookup the second name is a
    // parameter of the first, so Arg maps to parameter index 0.
    LPOLESTR lookup[2] = {const_cast<LPOLESTR>(u"COUNT"), nullptr};
    ASSERT_EQ(collection->GetIDsOfNames(lookup, 1, ids), S_OK);
    EXPECT_EQ(ids[0], 10);
    lookup[0] = const_cast<LPOLESTR>(u"find");
    lookup[1] = const_cast<LPOLESTR>(u"Arg");
    ASSERT_EQ(collection->GetIDsOfNames(lookup, 2, ids), S_OK);
    EXPECT_EQ(ids[0], 11);
    EXPECT_EQ(ids[1], 0);
    lookup[0] = const_cast<LPOLESTR>(u"nothing");
    EXPECT_EQ(collection->GetIDsOfNames(lookup, 1, ids), DISP_E_UNKNOWNNAME);
    // For an unknown name the id slot is filled with MEMBERID_NIL.
    EXPECT_EQ(ids[0], MEMBERID_NIL);

    FUNCDESC* item = nullptr;
    // Index 19 in this view is item, memid 0: a get with one optional VARIANT argument that
    // returns IDispatch.
    ASSERT_EQ(collection->GetFuncDesc(19, &item), S_OK);
    EXPECT_EQ(item->memid, 0);
    EXPECT_EQ(item->cParamsOpt, 1);
    EXPECT_EQ(item->lprgelemdescParam[0].tdesc.vt, VT_VARIANT);
    EXPECT_TRUE(item->lprgelemdescParam[0].paramdesc.wParamFlags & PARAMFLAG_FOPT);
    EXPECT_EQ(item->elemdescFunc.tdesc.vt, VT_DISPATCH);
    collection->ReleaseFuncDesc(item);

    ComPtr<ITypeInfo> viewClass;
    ASSERT_EQ(library->GetTypeInfoOfGuid(CLSID_View, viewClass.put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(viewClass->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    // One implemented interface, flagged as default, which the reference below resolves to IView.
    EXPECT_EQ(attr->cImplTypes, 1);
    viewClass->ReleaseTypeAttr(attr);
    INT flags = 0;
    ASSERT_EQ(viewClass->GetImplTypeFlags(0, &flags), S_OK);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
    HREFTYPE ref = 0;
    ASSERT_EQ(viewClass->GetRefTypeOfImplType(0, &ref), S_OK);
    ComPtr<ITypeInfo> implemented;
    ASSERT_EQ(viewClass->GetRefTypeInfo(ref, implemented.put()), S_OK);
    ASSERT_EQ(implemented->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, IID_IView));
    implemented->ReleaseTypeAttr(attr);
    ComPtr<ITypeLib> container;
    UINT index = 0;
    // The containing library and index lead back to the same type, whose documentation names the
    // class.
    ASSERT_EQ(viewClass->GetContainingTypeLib(container.put(), &index), S_OK);
    ComPtr<ITypeInfo> same;
    ASSERT_EQ(container->GetTypeInfo(index, same.put()), S_OK);
    ASSERT_EQ(same->GetDocumentation(MEMBERID_NIL, nullptr, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(text(doc), u"View Class");
}

TEST(LoadTypeLib, RefusesMissingDamagedAndForeignFiles) {
    harness::TempDir dir;
    ComPtr<ITypeLib> library;
    // A missing file and a directory both count as libraries that cannot be loaded, while null
    // arguments are invalid.
    EXPECT_EQ(LoadTypeLib(tvp::fromUtf8(dir.file("absent.tlb")).c_str(), library.put()),
              TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(LoadTypeLib(tvp::fromUtf8(dir.path()).c_str(), library.put()), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(LoadTypeLib(nullptr, library.put()), E_INVALIDARG);
    EXPECT_EQ(LoadTypeLib(kTlbPath.c_str(), nullptr), E_INVALIDARG);
    // Text is an unknown format, and an empty file fails while being read.
    EXPECT_EQ(LoadTypeLib(tvp::fromUtf8(dir.write("text.tlb", "not a type library")).c_str(), library.put()),
              TYPE_E_UNSUPFORMAT);
    EXPECT_EQ(LoadTypeLib(tvp::fromUtf8(dir.write("empty.tlb", "")).c_str(), library.put()),
              TYPE_E_INVDATAREAD);

    // A shared object without the resource.
    Dl_info info{};
    // dladdr on dlopen finds the shared object that provides it, a real library with no type
    // library resource; the test expects the out pointer to stay null after the failure.
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&dlopen), &info));
    EXPECT_EQ(LoadTypeLib(tvp::fromUtf8(info.dli_fname).c_str(), library.put()), TYPE_E_CANTLOADLIBRARY);
    EXPECT_FALSE(library);

    // Every truncation fails.
    std::string bytes = bytesOf(kTlbPath);
    // Guards the loop below: a missing or tiny file is reported here instead of giving a loop with
    // almost no cuts.
    ASSERT_GT(bytes.size(), 1000u);
    // Cuts at 0, 97, 194 and so on, up to but not including the full size; the cut at 0 is the
    // empty file.
    for (size_t length = 0; length < bytes.size(); length += 97) {
        std::u16string path = tvp::fromUtf8(dir.write("cut.tlb", bytes.substr(0, length)));
        EXPECT_TRUE(FAILED(LoadTypeLib(path.c_str(), library.put()))) << length;
    }
}

// Random damage never crashes a reader: the library is refused, or what it describes can be walked.
TEST(LoadTypeLib, SurvivesCorruptedLibraries) {
    harness::TempDir dir;
    std::string original = bytesOf(kTlbPath);
    // A fixed seed makes every run damage the same bytes, so a failure can be reproduced.
    std::mt19937 random(20261215);
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = original;
        // Between one and four bytes are overwritten per round.
        int changes = 1 + int(random() % 4);
        for (int k = 0; k < changes; ++k) {
            // Mostly the header and the record tables, where offsets and counts live.
            size_t at = random() % (random() % 2 ? 2400 : bytes.size());
            bytes[at] = char(random());
        }
        std::u16string path = tvp::fromUtf8(dir.write("damaged.tlb", bytes));
        ComPtr<ITypeLib> library;
        // A refusal is an acceptable outcome; only libraries that load are walked.
        if (FAILED(LoadTypeLib(path.c_str(), library.put()))) {
            continue;
        }
        ++loaded;
        // Each readable type is walked: its functions and names through functionsOf, each
        // function's documentation, and its first implemented type if there is one. Results are
        // ignored because only a crash would fail here.
        for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
            ComPtr<ITypeInfo> info;
            if (SUCCEEDED(library->GetTypeInfo(i, info.put()))) {
                for (const auto& function : functionsOf(info.get())) {
                    BSTR name = nullptr;
                    info->GetDocumentation(function.memid, &name, nullptr, nullptr, nullptr);
                    SysFreeString(name);
                }
                HREFTYPE ref = 0;
                ComPtr<ITypeInfo> other;
                if (SUCCEEDED(info->GetRefTypeOfImplType(0, &ref))) {
                    info->GetRefTypeInfo(ref, other.put());
                }
            }
        }
    }
    // Damage to texts and flags still loads; the test must have walked some such libraries.
    EXPECT_GT(loaded, 0);
}

class Registration : public ::testing::Test {
protected:
    // The registry starts and ends empty, so no test sees another's registrations.
    void SetUp() override { tvp::clearRegistry(); }
    void TearDown() override { tvp::clearRegistry(); }
};

TEST_F(Registration, RegistersFindsAndRemovesTheLibrary) {
    ComPtr<ITypeLib> library;
    ASSERT_EQ(LoadTypeLib(kTlbPath.c_str(), library.put()), S_OK);
    // A null out pointer is refused before any lookup; with a valid one the library is not yet
    // registered.
    EXPECT_EQ(QueryPathOfRegTypeLib(LIBID_ZorOV, 1, 0, 0x409, nullptr), E_INVALIDARG);
    BSTR path = nullptr;
    EXPECT_EQ(QueryPathOfRegTypeLib(LIBID_ZorOV, 1, 0, 0x409, &path), TYPE_E_LIBNOTREGISTERED);

    // The third argument is the help directory, stored under HELPDIR.
    ASSERT_EQ(RegisterTypeLib(library.get(), kTlbPath.c_str(), u"/help/"), S_OK);
    ASSERT_EQ(RegisterTypeLib(library.get(), kTlbPath.c_str(), u"/help/"), S_OK)
        << "registering again succeeds";
    // The library's key under its GUID and version 1.0; the file path sits under the locale and
    // platform subkey.
    const std::u16string key = u"HKEY_CLASSES_ROOT\\TypeLib\\{9933B92B-92C6-485C-850E-483C5F852697}\\1.0";
    tvp::RegistryValue value;
    ASSERT_TRUE(tvp::readRegistryValue(key + u"\\409\\win64", u"", &value));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value.data.data())), kTlbPath);
    ASSERT_TRUE(tvp::readRegistryValue(key + u"\\HELPDIR", u"", &value));
    // An automation interface of the library gets an Interface key whose TypeLib value points back
    // to the library.
    ASSERT_TRUE(tvp::readRegistryValue(u"HKCR\\Interface\\{49F044CA-AEF8-4423-9DD8-DFDDFBF643BC}\\TypeLib",
                                       u"", &value));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value.data.data())),
              u"{9933B92B-92C6-485C-850E-483C5F852697}");
    EXPECT_FALSE(tvp::registryKeyExists(u"HKCR\\Interface\\{A6EF9860-C720-11D0-9337-00A0C90DCAA9}"))
        << "imported interfaces that are not automation interfaces are not registered";

    ASSERT_EQ(QueryPathOfRegTypeLib(LIBID_ZorOV, 1, 0, 0x409, &path), S_OK);
    EXPECT_EQ(text(path), kTlbPath);
    // Asking for a higher major or minor version, or another locale, finds nothing.
    EXPECT_EQ(QueryPathOfRegTypeLib(LIBID_ZorOV, 2, 0, 0x409, &path), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(QueryPathOfRegTypeLib(LIBID_ZorOV, 1, 1, 0x409, &path), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(QueryPathOfRegTypeLib(LIBID_ZorOV, 1, 0, 0x809, &path), TYPE_E_LIBNOTREGISTERED)
        << "another English locale is neither the registered one, its language alone, nor neutral";
    ComPtr<ITypeLib> registered;
    // LoadRegTypeLib loads through the registered path, so the coclass is found as in the file.
    ASSERT_EQ(LoadRegTypeLib(LIBID_ZorOV, 1, 0, 0x409, registered.put()), S_OK);
    ComPtr<ITypeInfo> viewClass;
    EXPECT_EQ(registered->GetTypeInfoOfGuid(CLSID_View, viewClass.put()), S_OK);

    // Unregistering removes the library key and the Interface keys it created; a second attempt
    // finds nothing and reports TYPE_E_REGISTRYACCESS.
    ASSERT_EQ(UnRegisterTypeLib(LIBID_ZorOV, 1, 0, 0x409, SYS_WIN64), S_OK);
    EXPECT_FALSE(tvp::registryKeyExists(u"HKCR\\TypeLib\\{9933B92B-92C6-485C-850E-483C5F852697}"));
    EXPECT_FALSE(tvp::registryKeyExists(u"HKCR\\Interface\\{49F044CA-AEF8-4423-9DD8-DFDDFBF643BC}"));
    EXPECT_EQ(UnRegisterTypeLib(LIBID_ZorOV, 1, 0, 0x409, SYS_WIN64), TYPE_E_REGISTRYACCESS);
    EXPECT_EQ(LoadRegTypeLib(LIBID_ZorOV, 1, 0, 0x409, registered.put()), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(Registration, UnregisteringKeepsOtherVersionsAndInterfaces) {
    ComPtr<ITypeLib> library;
    ASSERT_EQ(LoadTypeLib(kTlbPath.c_str(), library.put()), S_OK);
    ASSERT_EQ(RegisterTypeLib(library.get(), kTlbPath.c_str(), nullptr), S_OK);
    // Adds a 1.1 registration under locale 0 and an Interface key that points to another library,
    // neither of them part of the 1.0 registration.
    ASSERT_TRUE(
        tvp::preloadRegistry({{u"HKCR\\TypeLib\\{9933B92B-92C6-485C-850E-483C5F852697}\\1.1\\0\\win64",
                               {tvp::registryString(u"", u"/x")}},
                              {u"HKCR\\Interface\\{11111111-2222-3333-4444-555555555555}\\TypeLib",
                               {tvp::registryString(u"", u"{other}")}}}));
    // Only the 1.0 key and this library's interfaces are removed; the preloaded version and the
    // unrelated interface remain.
    ASSERT_EQ(UnRegisterTypeLib(LIBID_ZorOV, 1, 0, 0x409, SYS_WIN64), S_OK);
    EXPECT_FALSE(tvp::registryKeyExists(u"HKCR\\TypeLib\\{9933B92B-92C6-485C-850E-483C5F852697}\\1.0"));
    EXPECT_TRUE(
        tvp::registryKeyExists(u"HKCR\\TypeLib\\{9933B92B-92C6-485C-850E-483C5F852697}\\1.1\\0\\win64"));
    EXPECT_TRUE(tvp::registryKeyExists(u"HKCR\\Interface\\{11111111-2222-3333-4444-555555555555}"));
    BSTR path = nullptr;
    // The answer is the preloaded path /x, showing that the 1.1 entry was the one found.
    ASSERT_EQ(QueryPathOfRegTypeLib(LIBID_ZorOV, 1, 0, 0x409, &path), S_OK)
        << "1.1 answers for 1.0, through the neutral locale";
    EXPECT_EQ(text(path), u"/x");
}

} // namespace
