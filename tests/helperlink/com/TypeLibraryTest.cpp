// The type library as the program carries it: identifiers, version, locale, help string, flags,
// member order, dispatch ids, parameter directions and types that a helper binds to.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DavOdAveduze_h.h"

namespace dav {
namespace {

// Each test loads the type library from the running test executable, so every check reads the
// library the program itself carries.
class TypeLibraryTest : public ::testing::Test {
 protected:
  // GetModuleFileNameW with a null module gives the executable's own path. REGKIND_NONE loads the
  // type library from that file without registering it. A failed load ends the test here and
  // leaves library_ null.
  void SetUp() override {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_EQ(LoadTypeLibEx(path, REGKIND_NONE, &library_), S_OK);
  }
  // TearDown also runs after a failed SetUp assertion, which is why library_ may still be null
  // here.
  void TearDown() override {
    if (library_) library_->Release();
  }

  // The vtable view of a dual interface (its slots after IDispatch's seven).
  ITypeInfo* VtableView(REFIID iid) {
    ITypeInfo* info = nullptr;
    EXPECT_EQ(library_->GetTypeInfoOfGuid(iid, &info), S_OK);
    HREFTYPE ref = 0;
    ITypeInfo* vtable = nullptr;
    // Index -1 on a dual interface's dispatch view yields the reference to its vtable half. The
    // dispatch view is released here, and the caller owns the returned vtable info and must
    // release it.
    EXPECT_EQ(info->GetRefTypeOfImplType(-1, &ref), S_OK);
    EXPECT_EQ(info->GetRefTypeInfo(ref, &vtable), S_OK);
    info->Release();
    return vtable;
  }

  // One function of a type info, reduced to what the tests compare: its first name, member id,
  // invoke kind, and each parameter's type and flags.
  struct Member {
    std::wstring name;
    MEMBERID id;
    INVOKEKIND kind;
    std::vector<std::pair<VARTYPE, USHORT>> parameters;  // type and PARAMFLAG_* bits
    short optional;
  };

  // Walks the functions by index, which is their slot order, so a property's get and put come out
  // as two entries sharing one name and id. The name is copied into the Member before its BSTR is
  // freed. Each FUNCDESC and the TYPEATTR go back to the type info that lent them.
  std::vector<Member> Members(ITypeInfo* info) {
    TYPEATTR* attributes = nullptr;
    info->GetTypeAttr(&attributes);
    std::vector<Member> members;
    for (UINT i = 0; i < attributes->cFuncs; ++i) {
      FUNCDESC* function = nullptr;
      info->GetFuncDesc(i, &function);
      BSTR name = nullptr;
      UINT names = 0;
      info->GetNames(function->memid, &name, 1, &names);
      Member member{name, function->memid, function->invkind, {}, function->cParamsOpt};
      for (SHORT p = 0; p < function->cParams; ++p) {
        const ELEMDESC& parameter = function->lprgelemdescParam[p];
        VARTYPE type = parameter.tdesc.vt;
        // A pointer parameter is recorded as its target type plus VT_BYREF. A BSTR* becomes
        // VT_BSTR | VT_BYREF, and a pointer to an interface pointer becomes VT_PTR | VT_BYREF, as
        // the InternalBrowser entry expects.
        if (type == VT_PTR) type = static_cast<VARTYPE>(parameter.tdesc.lptdesc->vt | VT_BYREF);
        // Only the direction, retval, optional and default bits are kept, so any other flag the
        // library sets cannot disturb the comparison.
        member.parameters.emplace_back(type, parameter.paramdesc.wParamFlags &
                                                 (PARAMFLAG_FIN | PARAMFLAG_FOUT | PARAMFLAG_FRETVAL |
                                                  PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT));
      }
      SysFreeString(name);
      info->ReleaseFuncDesc(function);
      members.push_back(member);
    }
    info->ReleaseTypeAttr(attributes);
    return members;
  }

  ITypeLib* library_ = nullptr;
};

// GetDocumentation with index -1 describes the library itself. The help string is compared
// exactly, trailing space included.
TEST_F(TypeLibraryTest, LibraryIdentity) {
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library_->GetLibAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->guid, LIBID_DavOdAveduze);
  EXPECT_EQ(attributes->wMajorVerNum, 95);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  EXPECT_EQ(attributes->lcid, 0u);
  library_->ReleaseTLibAttr(attributes);
  BSTR name = nullptr;
  BSTR help = nullptr;
  ASSERT_EQ(library_->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::wstring(name), L"DavOdAveduze");
  EXPECT_EQ(std::wstring(help), L"Tarnbeck Dav Od Aveduze Interface ");
  SysFreeString(name);
  SysFreeString(help);
}

TEST_F(TypeLibraryTest, InterfaceAndClassFlags) {
  struct Case {
    const IID* id;
    TYPEKIND kind;
    WORD flags;
  };
  // The dual interfaces as listed (their dispatch view).
  for (const Case& c : {Case{&IID__cPopUpIface, TKIND_DISPATCH, TYPEFLAG_FDUAL | TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE},
                        Case{&IID__colEventMessenger, TKIND_DISPATCH, TYPEFLAG_FDUAL | TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE},
                        Case{&DIID___cPopUpIface, TKIND_DISPATCH, TYPEFLAG_FHIDDEN},
                        Case{&CLSID_cPopUpIface, TKIND_COCLASS, TYPEFLAG_FCANCREATE},
                        Case{&CLSID_colEventMessenger, TKIND_COCLASS, 0}}) {
    ITypeInfo* info = nullptr;
    ASSERT_EQ(library_->GetTypeInfoOfGuid(*c.id, &info), S_OK);
    TYPEATTR* attributes = nullptr;
    info->GetTypeAttr(&attributes);
    EXPECT_EQ(attributes->typekind, c.kind);
    // The mask checks that the listed flags are set but lets extra flags through. Only the coclass
    // listed with no flags is also checked below to lack FCANCREATE.
    EXPECT_EQ(attributes->wTypeFlags & c.flags, c.flags);
    if (c.kind == TKIND_COCLASS && c.flags == 0) {
      EXPECT_EQ(attributes->wTypeFlags & TYPEFLAG_FCANCREATE, 0);
    }
    info->ReleaseTypeAttr(attributes);
    info->Release();
  }
}

// Expected entries follow the vtable slots, not the member ids. PlaySounds' put comes before its
// get and takes its value directly, while the puts of WhoOwnsMe and Blocking take theirs by
// reference, in and out.
TEST_F(TypeLibraryTest, cPopUpIfaceMembersInSlotOrder) {
  constexpr USHORT in = PARAMFLAG_FIN, inOut = PARAMFLAG_FIN | PARAMFLAG_FOUT,
                   ret = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
  const std::vector<Member> expected = {
      {L"WhoOwnsMe", 0x68030005, INVOKE_PROPERTYGET, {{VT_BSTR | VT_BYREF, ret}}, 0},
      {L"WhoOwnsMe", 0x68030005, INVOKE_PROPERTYPUT, {{VT_BSTR | VT_BYREF, inOut}}, 0},
      {L"sID", 0x68030004, INVOKE_PROPERTYGET, {{VT_BSTR | VT_BYREF, ret}}, 0},
      {L"Blocking", 0x68030003, INVOKE_PROPERTYGET, {{VT_BOOL | VT_BYREF, ret}}, 0},
      {L"Blocking", 0x68030003, INVOKE_PROPERTYPUT, {{VT_BOOL | VT_BYREF, inOut}}, 0},
      {L"SendMessage", 0x60030006, INVOKE_FUNC, {{VT_BSTR | VT_BYREF, inOut}, {VT_BOOL | VT_BYREF, ret}}, 0},
      {L"UnRegisterMe", 0x60030007, INVOKE_FUNC, {{VT_BOOL | VT_BYREF, ret}}, 0},
      {L"PlaySounds", 0x68030001, INVOKE_PROPERTYPUT, {{VT_BOOL, in}}, 0},
      {L"PlaySounds", 0x68030001, INVOKE_PROPERTYGET, {{VT_BOOL | VT_BYREF, ret}}, 0},
      {L"ShowInterface", 0x60030009, INVOKE_FUNC,
       {{VT_I2 | VT_BYREF, inOut | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT}, {VT_BOOL | VT_BYREF, ret}}, 0},
      {L"AddToProtectedSites", 0x6003000A, INVOKE_FUNC, {{VT_BSTR | VT_BYREF, inOut}, {VT_BOOL | VT_BYREF, ret}}, 0},
      {L"InternalBrowser", 0x68030000, INVOKE_PROPERTYGET, {{VT_PTR | VT_BYREF, ret}}, 0},
      {L"QuitProgram", 0x6003000B, INVOKE_FUNC, {{VT_VARIANT | VT_BYREF, ret}}, 0},
      {L"IsSiteProtected", 0x6003000D, INVOKE_FUNC, {{VT_BSTR | VT_BYREF, inOut}, {VT_BOOL | VT_BYREF, ret}}, 0},
  };
  ITypeInfo* vtable = VtableView(IID__cPopUpIface);
  const auto members = Members(vtable);
  vtable->Release();
  // The size is asserted first so that indexing both vectors below stays in range. The name check
  // streams the index because the names themselves may be what differs.
  ASSERT_EQ(members.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(members[i].name, expected[i].name) << i;
    EXPECT_EQ(members[i].id, expected[i].id) << expected[i].name;
    EXPECT_EQ(members[i].kind, expected[i].kind) << expected[i].name;
    EXPECT_EQ(members[i].parameters, expected[i].parameters) << expected[i].name;
  }
}

// Slot 11 is InternalBrowser, the twelfth entry in the list above. Its only parameter is the
// retval, a pointer to a pointer to a user-defined type. The reference of that type is resolved
// through the vtable info to find the interface it names.
TEST_F(TypeLibraryTest, InternalBrowserIsTheWebBrowserInterface) {
  ITypeInfo* vtable = VtableView(IID__cPopUpIface);
  FUNCDESC* function = nullptr;
  ASSERT_EQ(vtable->GetFuncDesc(11, &function), S_OK);
  const TYPEDESC& result = function->lprgelemdescParam[0].tdesc;
  ASSERT_EQ(result.vt, VT_PTR);
  ASSERT_EQ(result.lptdesc->vt, VT_PTR);
  ASSERT_EQ(result.lptdesc->lptdesc->vt, VT_USERDEFINED);
  ITypeInfo* browser = nullptr;
  ASSERT_EQ(vtable->GetRefTypeInfo(result.lptdesc->lptdesc->hreftype, &browser), S_OK);
  TYPEATTR* attributes = nullptr;
  browser->GetTypeAttr(&attributes);
  EXPECT_EQ(attributes->guid, IID_IWebBrowser2);
  browser->ReleaseTypeAttr(attributes);
  browser->Release();
  vtable->ReleaseFuncDesc(function);
  vtable->Release();
}

// The event interface is a pure dispatch interface, so its type info is read directly without the
// vtable step. Its two ids are 1 and 3, which shows the ids need not be consecutive.
TEST_F(TypeLibraryTest, EventsAndMessengerDispatchIds) {
  ITypeInfo* events = nullptr;
  ASSERT_EQ(library_->GetTypeInfoOfGuid(DIID___cPopUpIface, &events), S_OK);
  const auto eventMembers = Members(events);
  events->Release();
  ASSERT_EQ(eventMembers.size(), 2u);
  EXPECT_EQ(eventMembers[0].name, L"Terminating");
  EXPECT_EQ(eventMembers[0].id, 1);
  EXPECT_EQ(eventMembers[1].name, L"BlockingStatusChanged");
  EXPECT_EQ(eventMembers[1].id, 3);

  ITypeInfo* vtable = VtableView(IID__colEventMessenger);
  const auto members = Members(vtable);
  vtable->Release();
  // mCol appears twice because its two accessors are separate slots sharing one id.
  const std::vector<std::pair<std::wstring, MEMBERID>> expected = {
      {L"mCol", 0x40030001}, {L"mCol", 0x40030001}, {L"RegisterObj", 0x60030001},
      {L"UnRegisterObj", 0x60030002}, {L"SendMessageToAll", 0x60030003}, {L"Item", 0},
      {L"Count", 0x68030000}, {L"Remove", 0x60030004}, {L"NewEnum", -4}};
  ASSERT_EQ(members.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(members[i].name, expected[i].first);
    EXPECT_EQ(members[i].id, expected[i].second) << expected[i].first;
  }
  // Only the second mCol entry's kind is checked: it is set by reference.
  EXPECT_EQ(members[1].kind, INVOKE_PROPERTYPUTREF);
}

}  // namespace
}  // namespace dav
