// The registry wrapper on the real registry, below a scratch key of HKEY_CURRENT_USER that every
// test creates and removes.
#include "support/registry/cRegistry.h"

#include <windows.h>
#include <sddl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "settings/AppInfo.h"

namespace dav {
namespace {

// Runs cRegistry against HKEY_CURRENT_USER below a scratch key. SetUp deletes and recreates that
// key, and TearDown removes it after restoring access to any subkeys a test locked. The fixture
// writes and checks values with the raw registry API, so each test compares what the wrapper
// reads, writes or reports with what the registry really holds. The wrapper keeps one open key at
// a time, opened by root value and subkey or by a full path string. The s-prefixed path routines
// leave no key open afterwards, and prompts and error reports go to recording fakes.
constexpr wchar_t kScratch[] = L"Software\\DavOdAveduzeRegistryTests";
// The same scratch key as a full path, for the routines that take a root name.
const std::wstring kScratchPath = L"HKEY_CURRENT_USER\\Software\\DavOdAveduzeRegistryTests";

Variant Text(std::wstring text) { return Variant::FromText(std::move(text)); }

Variant Texts(std::initializer_list<const wchar_t*> items) {
  std::vector<Variant> texts;
  for (const auto* item : items) texts.push_back(Text(item));
  return Variant::FromArray(std::move(texts));
}

// Turns a path relative to the scratch key into a subkey path under HKEY_CURRENT_USER.
std::wstring Sub(const std::wstring& relative) { return std::wstring(kScratch) + L"\\" + relative; }

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears anything left from a run that stopped before TearDown, so every test starts with an
    // empty scratch key.
    RemoveScratch();
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &scratch_, nullptr),
              ERROR_SUCCESS);
  }

  void TearDown() override {
    RegCloseKey(scratch_);
    // Locked subkeys get full access back before RemoveScratch, so the tree is deleted with full
    // rights on every key.
    for (const auto& key : locked_) Unlock(key);
    RemoveScratch();
  }

  static void RemoveScratch() { RegDeleteTreeW(HKEY_CURRENT_USER, kScratch); }

  void MakeKey(const std::wstring& relative) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Sub(relative).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  static bool KeyExists(const std::wstring& subkey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return false;
    }
    RegCloseKey(key);
    return true;
  }

  void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExW(scratch_, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }

  void SetBytes(const wchar_t* name, DWORD type, const std::vector<BYTE>& bytes) {
    SetRaw(name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
  }

  void SetText(const wchar_t* name, DWORD type, const std::wstring& textWithNuls) {
    SetRaw(name, type, textWithNuls.data(),
           static_cast<DWORD>(textWithNuls.size() * sizeof(wchar_t)));
  }

  // Passing null for every output only tests whether the value exists.
  bool ValueExists(const wchar_t* name) const {
    return RegQueryValueExW(scratch_, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  }

  // Gives everyone exactly `access` on a scratch subkey (plus the rights to undo it and delete).
  void Lock(const std::wstring& relative, DWORD access) {
    MakeKey(relative);
    // SDDL with a protected DACL (D:P), so no inherited entries apply, and one allow entry for
    // Everyone (WD) whose rights are the decimal mask.
    const std::wstring sddl = L"D:P(A;;" + std::to_wstring(access | DELETE | WRITE_DAC) + L";;;WD)";
    SetSecurity(Sub(relative), sddl);
    locked_.push_back(Sub(relative));
  }

  // GA grants generic all, giving full access back before removal.
  static void Unlock(const std::wstring& subkey) { SetSecurity(subkey, L"D:P(A;;GA;;;WD)"); }

  static void SetSecurity(const std::wstring& subkey, const std::wstring& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    RegCloseKey(key);
    // The descriptor was allocated by the conversion call and is released with LocalFree once it
    // has been applied.
    LocalFree(descriptor);
  }

  // Returns the name at enumeration index 0, or empty text if the key does not open, so the
  // expected wildcard result follows the registry's own enumeration order.
  static std::wstring FirstSubkey(const std::wstring& subkey) {
    HKEY key = nullptr;
    wchar_t name[256] = {};
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegEnumKeyW(key, 0, name, 256);
      RegCloseKey(key);
    }
    return name;
  }

  HKEY scratch_ = nullptr;
  std::vector<std::wstring> locked_;
  testing::ScriptedPrompts prompts_;
  testing::RecordingErrorReporter errors_;
  // Declared after the two fakes it is built from, so they are constructed before it.
  cRegistry reg_{prompts_, errors_};
};

// --- Opening -------------------------------------------------------------------------------

TEST_F(RegistryTest, ARootNameAloneOrWithATrailingBackslashOpensTheRootItself) {
  // A bare root opens the root itself with an empty subdirectory; finding Software among its
  // subkeys shows that the root is the key that is open.
  ASSERT_EQ(reg_.OpenRegistryString(L"HKEY_CURRENT_USER"), cRegistry::kTrue);
  EXPECT_EQ(reg_.RegistryRootKey(), 0x80000001u);
  EXPECT_EQ(reg_.SubDirectory(), L"");
  EXPECT_THAT(reg_.GetAllSubDirectories().Elements(), ::testing::Contains(Text(L"Software")));

  ASSERT_EQ(reg_.OpenRegistryString(L"HKEY_CLASSES_ROOT\\"), cRegistry::kTrue);
  EXPECT_EQ(reg_.RegistryRootKey(), 0x80000000u);
  EXPECT_EQ(reg_.SubDirectory(), L"");
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(RegistryTest, RootNamesAreAcceptedInAnyLetterCase) {
  SetText(L"Probe", REG_SZ, std::wstring(L"found\0", 6));
  for (const wchar_t* root : {L"hkey_current_user", L"Hkey_Current_User", L"HKEY_CURRENT_USER"}) {
    cRegistry reg(prompts_, errors_);
    // A fresh cRegistry on each pass, so a key left open by the previous spelling cannot answer
    // the read.
    ASSERT_EQ(reg.OpenRegistryString(std::wstring(root) + L"\\" + kScratch), cRegistry::kTrue) << root;
    EXPECT_EQ(reg.RegistryRootKey(), 0x80000001u);
    EXPECT_EQ(reg.GetValue(L"Probe"), Text(L"found")) << root;
  }
}

TEST_F(RegistryTest, AnUnknownRootIsReportedOnceAndOpensNothing) {
  for (const bool create : {false, true}) {
    prompts_.shown.clear();
    // The unknown-root prompt appears exactly once per call, with or without creation, and
    // afterwards no key is open, so GetValue gives an empty Variant.
    EXPECT_EQ(reg_.OpenRegistryString(L"HKCU\\Software\\New\\Deeper", create), cRegistry::kFalse);
    ASSERT_EQ(prompts_.shown.size(), 1u) << "create " << create;
    EXPECT_EQ(prompts_.shown[0].text, L"Error HKEY Root Key not Equal to a known HKEY");
    EXPECT_EQ(prompts_.shown[0].caption, app::kTitle);
    EXPECT_EQ(prompts_.shown[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::None);
    EXPECT_EQ(reg_.GetValue(L""), Variant());
  }
  // GetConstFromString resolves a known root without showing a further prompt.
  EXPECT_EQ(reg_.GetConstFromString(L"HKEY_CURRENT_USER\\x"), 0x80000001u);
  EXPECT_EQ(prompts_.shown.size(), 1u);
}

TEST_F(RegistryTest, ATrailingBackslashBelowTheRootIsPassedOn) {
  MakeKey(L"Inner");
  // The trailing backslash is kept in the recorded subdirectory, and the key still opens and lists
  // its subkeys.
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath + L"\\"), cRegistry::kTrue);
  EXPECT_EQ(reg_.SubDirectory(), std::wstring(kScratch) + L"\\");
  EXPECT_EQ(reg_.GetAllSubDirectories(), Texts({L"Inner"}));
}

TEST_F(RegistryTest, OpeningAnotherKeyClosesTheFirstAndAFailedOpenStillRecordsThePath) {
  SetText(L"Here", REG_SZ, std::wstring(L"1\0", 2));
  ASSERT_EQ(reg_.OpenRegistry(0x80000001, kScratch), cRegistry::kTrue);
  EXPECT_EQ(reg_.GetValue(L"Here"), Text(L"1"));

  // A failed open drops the previous key yet records the new path, after which CloseRegistry has
  // nothing to close.
  EXPECT_EQ(reg_.OpenRegistry(0x80000001, Sub(L"Missing")), cRegistry::kFalse);
  EXPECT_EQ(reg_.SubDirectory(), Sub(L"Missing"));
  EXPECT_EQ(reg_.GetValue(L"Here"), Variant());
  EXPECT_FALSE(reg_.CloseRegistry());

  ASSERT_EQ(reg_.OpenRegistry(0x80000001, kScratch), cRegistry::kTrue);
  // Root 0 fails and leaves the earlier root recorded, but the scratch key that was open is closed
  // all the same.
  EXPECT_EQ(reg_.OpenRegistry(0, kScratch), cRegistry::kFalse);
  EXPECT_EQ(reg_.RegistryRootKey(), 0x80000001u);
  EXPECT_EQ(reg_.GetValue(L"Here"), Variant());
}

// A key opens only when the user holds every right of the open mask; read rights alone are not
// enough.
TEST_F(RegistryTest, OpeningAsksForExactlyReadQuerySetCreateAndEnumerateRights) {
  const struct {
    const wchar_t* name;
    DWORD granted;
    bool opens;
  } cases[] = {
      {L"Exactly", 0x2000F, true},
      {L"ReadOnly", KEY_READ, false},
      {L"NoQuery", 0x2000F & ~KEY_QUERY_VALUE, false},
      {L"NoSet", 0x2000F & ~KEY_SET_VALUE, false},
      {L"NoCreate", 0x2000F & ~KEY_CREATE_SUB_KEY, false},
      {L"NoEnumerate", 0x2000F & ~KEY_ENUMERATE_SUB_KEYS, false},
  };
  // 0x2000F is READ_CONTROL plus KEY_QUERY_VALUE, KEY_SET_VALUE, KEY_CREATE_SUB_KEY and
  // KEY_ENUMERATE_SUB_KEYS. Each failing row removes one of these rights, and KEY_READ lacks the
  // set and create rights.
  for (const auto& c : cases) {
    Lock(c.name, c.granted);
    // A new wrapper per case keeps one case's open key out of the next.
    cRegistry reg(prompts_, errors_);
    EXPECT_EQ(reg.OpenRegistryString(kScratchPath + L"\\" + c.name) == cRegistry::kTrue, c.opens)
        << c.name;
  }
}

TEST_F(RegistryTest, CreatingOnOpenMakesEveryMissingLevel) {
  const std::wstring path = kScratchPath + L"\\One\\Two";
  // Without the create flag, a missing path fails and no level is made.
  EXPECT_EQ(reg_.OpenRegistryString(path), cRegistry::kFalse);
  EXPECT_FALSE(KeyExists(Sub(L"One")));

  ASSERT_EQ(reg_.OpenRegistryString(path, true), cRegistry::kTrue);
  EXPECT_TRUE(KeyExists(Sub(L"One\\Two")));
  EXPECT_EQ(reg_.SubDirectory(), Sub(L"One\\Two"));
  EXPECT_TRUE(reg_.CreateValue(L"v", Text(L"x"), REG_SZ));

  // With the whole scratch tree gone, a create-open rebuilds the scratch key and all three levels
  // below it.
  RemoveScratch();
  ASSERT_EQ(reg_.OpenRegistryString(path + L"\\Three", true), cRegistry::kTrue);
  EXPECT_TRUE(KeyExists(Sub(L"One\\Two\\Three")));
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(RegistryTest, CreatingOnOpenLeavesAPresentKeyAlone) {
  MakeKey(L"Kept\\Child");
  // An existing key opened with create is left as is, and its child is still listed.
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath + L"\\Kept", true), cRegistry::kTrue);
  EXPECT_EQ(reg_.GetAllSubDirectories(), Texts({L"Child"}));
}

TEST_F(RegistryTest, OneBackOnKeyOpensTheParent) {
  MakeKey(L"One\\Two");
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath + L"\\One\\Two"), cRegistry::kTrue);
  // Drops the last name of the subdirectory and opens that parent. From a first-level key it moves
  // to the root with an empty subdirectory; at the root it stays put with the root still open.
  reg_.OneBackOnKey();
  EXPECT_EQ(reg_.SubDirectory(), Sub(L"One"));
  EXPECT_EQ(reg_.GetAllSubDirectories(), Texts({L"Two"}));

  ASSERT_EQ(reg_.OpenRegistryString(L"HKEY_CURRENT_USER\\Software"), cRegistry::kTrue);
  reg_.OneBackOnKey();
  EXPECT_EQ(reg_.SubDirectory(), L"");
  EXPECT_THAT(reg_.GetAllSubDirectories().Elements(), ::testing::Contains(Text(L"Software")));
  reg_.OneBackOnKey();
  EXPECT_EQ(reg_.SubDirectory(), L"");
  EXPECT_TRUE(reg_.CloseRegistry());
}

TEST_F(RegistryTest, CloseSucceedsOnceAndClosedObjectsDoNothing) {
  MakeKey(L"Child");
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  // The second close fails because nothing is open. From then on, every read gives an empty
  // Variant and every write or delete fails without touching the registry. Even REG_BINARY,
  // otherwise reported as unsupported, gets no report.
  EXPECT_TRUE(reg_.CloseRegistry());
  EXPECT_FALSE(reg_.CloseRegistry());

  EXPECT_EQ(reg_.GetValue(L""), Variant());
  EXPECT_EQ(reg_.GetAllValues(), Variant());
  EXPECT_EQ(reg_.GetAllSubDirectories(), Variant());
  EXPECT_FALSE(reg_.CreateValue(L"v", Text(L"x"), REG_SZ));
  EXPECT_FALSE(reg_.CreateValue(L"v", Text(L"x"), REG_BINARY));
  EXPECT_TRUE(errors_.reports.empty());
  EXPECT_FALSE(reg_.CreateDirectory(L"New"));
  EXPECT_FALSE(reg_.DeleteDirectory(L"Child"));
  EXPECT_FALSE(reg_.DeleteValue(L"v"));
  EXPECT_TRUE(KeyExists(Sub(L"Child")));
  EXPECT_FALSE(KeyExists(Sub(L"New")));
}

// --- Reading values ------------------------------------------------------------------------

TEST_F(RegistryTest, GetValueReadsEveryType) {
  const std::vector<BYTE> some{0xDE, 0xAD, 0x01};
  SetBytes(L"None", REG_NONE, some);
  // 11 code units: "Hello K", ä, "se" and the closing NUL.
  SetText(L"Sz", REG_SZ, std::wstring(L"Hello K\u00e4se\0", 11));
  SetText(L"Expand", REG_EXPAND_SZ, std::wstring(L"%SystemRoot%\\x\0", 15));
  SetBytes(L"Binary", REG_BINARY, {0x00, 0x7F, 0xAB});
  const DWORD one = 1;
  SetRaw(L"Dword", REG_DWORD, &one, sizeof one);
  SetBytes(L"BigEndian", REG_DWORD_BIG_ENDIAN, {0x00, 0x00, 0x01, 0x02});
  SetBytes(L"Link", REG_LINK, some);
  SetText(L"Multi", REG_MULTI_SZ, std::wstring(L"a\0b\0\0", 5));
  SetBytes(L"ResourceList", REG_RESOURCE_LIST, some);
  SetBytes(L"FullDescriptor", REG_FULL_RESOURCE_DESCRIPTOR, some);
  SetBytes(L"Requirements", REG_RESOURCE_REQUIREMENTS_LIST, some);
  SetBytes(L"Qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
  SetBytes(L"Odd", 0x1234, some);
  SetText(L"", REG_SZ, std::wstring(L"default\0", 8));

  const struct {
    const wchar_t* name;
    Variant result;
  } cases[] = {
      {L"None", Text(L"Not defined value_type=REG_NONE")},
      {L"Sz", Text(L"Hello K\u00e4se")},
      {L"Expand", Text(L"%SystemRoot%\\x")},
      {L"Binary", Text(L"00 7F AB ")},
      {L"Dword", Text(L"01 00 00 00 ")},
      {L"BigEndian", Text(std::wstring(L"\0\0\x01\x02", 4))},
      {L"Link", Text(L"Not defined value_type=REG_LINK")},
      {L"Multi", Texts({L"a", L"b", L""})},
      {L"ResourceList", Text(L"Not defined value_type=REG_RESOURCE_LIST")},
      {L"FullDescriptor", Text(L"Not defined value_type=REG_FULL_RESOURCE_DESCRIPTOR")},
      {L"Requirements", Text(L"Not defined value_type=REG_RESOURCE_REQUIREMENTS_LIST")},
      {L"Qword", Text(L"value_type=11")},
      {L"Odd", Text(L"value_type=4660")},
      {L"", Text(L"default")},
      {L"Missing", Variant()},
  };
  // Texts lose their closing NUL, binary and DWORD data become hex pairs, and big-endian data one
  // character per byte. Multi-texts become an array and the other known types a description;
  // REG_QWORD and 0x1234 give their type number. The empty name reads the default value, and a
  // missing value gives an empty Variant.
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  for (const auto& c : cases) EXPECT_EQ(reg_.GetValue(c.name), c.result) << c.name;
}

TEST_F(RegistryTest, GetValueGivesRawBytesOnRequest) {
  SetBytes(L"Binary", REG_BINARY, {0x00, 0x7F, 0xAB});
  const DWORD number = 0x01020304;
  SetRaw(L"Dword", REG_DWORD, &number, sizeof number);
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  // With raw set, each byte becomes one character; 0x01020304 is stored least significant byte
  // first, so the characters run 04, 03, 02, 01.
  EXPECT_EQ(reg_.GetValue(L"Binary", true), Text(std::wstring(L"\0\x7F\xAB", 3)));
  EXPECT_EQ(reg_.GetValue(L"Dword", true), Text(L"\x04\x03\x02\x01"));
  EXPECT_EQ(reg_.GetValue(L"Dword"), Text(L"04 03 02 01 "));
}

// The performance root answers a size query without a buffer with "more data" (234).
TEST_F(RegistryTest, GetValueNamesAnyOtherQueryError) {
  ASSERT_EQ(reg_.OpenRegistryString(L"HKEY_PERFORMANCE_DATA"), cRegistry::kTrue);
  // Opening the performance root succeeds; the query's error code comes back inside the returned
  // text, not as a failure.
  EXPECT_EQ(reg_.GetValue(L"Global"), Text(L"RegQueryValueEx Returned : (234)"));
}

// --- Writing values ------------------------------------------------------------------------

TEST_F(RegistryTest, ATextValueHasItsLengthPlusOneAndReadsBackUnchanged) {
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  for (const std::wstring text : {L"C:\\Program Files\\Dav\\DavOdAveduze.exe", L"", L"x y"}) {
    ASSERT_TRUE(reg_.CreateValue(L"Run", Text(text), REG_SZ));
    DWORD type = 0;
    DWORD ansiSize = 0;
    // The ANSI query reports the character count plus one NUL, so exactly one terminator was
    // written, even for empty text.
    ASSERT_EQ(RegQueryValueExA(scratch_, "Run", nullptr, &type, nullptr, &ansiSize), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(ansiSize, text.size() + 1) << text;
    EXPECT_EQ(reg_.GetValue(L"Run"), Text(text));
  }
  // Characters outside the ANSI range, ä and a Cyrillic letter, read back unchanged through the
  // wrapper.
  ASSERT_TRUE(reg_.CreateValue(L"Wide", Text(L"K\u00e4se \u0416"), REG_SZ));
  EXPECT_EQ(reg_.GetValue(L"Wide"), Text(L"K\u00e4se \u0416"));
}

TEST_F(RegistryTest, CreateValueWritesTheFourTypes) {
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  ASSERT_TRUE(reg_.CreateValue(L"Expand", Text(L"%TEMP%\\a"), REG_EXPAND_SZ));
  ASSERT_TRUE(reg_.CreateValue(L"Number", Variant::FromInteger(1), REG_DWORD));
  ASSERT_TRUE(reg_.CreateValue(L"Negative", Text(L"-2"), REG_DWORD));
  // For REG_MULTI_SZ the fourth argument supplies further pieces after the first value.
  ASSERT_TRUE(reg_.CreateValue(L"Multi", Text(L"a"), REG_MULTI_SZ, Text(L"b")));
  ASSERT_TRUE(reg_.CreateValue(
      L"MultiList", Text(L"first"), REG_MULTI_SZ,
      Variant::FromArray({Text(L""), Text(L"second"), Variant::Null(), Text(std::wstring(1, L'\0')),
                          Text(L"third")})));
  ASSERT_TRUE(reg_.CreateValue(L"", Text(L"default"), REG_SZ));

  DWORD type = 0;
  DWORD number = 0;
  DWORD size = sizeof number;
  ASSERT_EQ(RegQueryValueExW(scratch_, L"Number", nullptr, &type, reinterpret_cast<BYTE*>(&number),
                             &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number, 1u);
  // An integer written as REG_DWORD occupies exactly four bytes holding the value.
  EXPECT_EQ(size, 4u);
  DWORD ansiSize = 0;
  ASSERT_EQ(RegQueryValueExA(scratch_, "Multi", nullptr, &type, nullptr, &ansiSize), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
  EXPECT_EQ(ansiSize, 5u);  // a NUL b NUL NUL

  EXPECT_EQ(reg_.GetValue(L"Expand"), Text(L"%TEMP%\\a"));
  // Numbers read back as hex pairs; -2 as a DWORD is FE FF FF FF, least significant byte first.
  EXPECT_EQ(reg_.GetValue(L"Number"), Text(L"01 00 00 00 "));
  EXPECT_EQ(reg_.GetValue(L"Negative"), Text(L"FE FF FF FF "));
  EXPECT_EQ(reg_.GetValue(L"Multi"), Texts({L"a", L"b", L""}));
  // Empty text, Null and a lone NUL are skipped on writing; reading back adds the empty piece from
  // the closing NUL.
  EXPECT_EQ(reg_.GetValue(L"MultiList"), Texts({L"first", L"second", L"third", L""}));
  EXPECT_EQ(reg_.GetValue(L""), Text(L"default"));
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(RegistryTest, CreateValueReportsEveryOtherType) {
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  // REG_BINARY can be read but, like the others here, not written; each refusal is reported once
  // with the same text, and nothing is stored.
  for (const DWORD type : {REG_NONE, REG_BINARY, REG_DWORD_BIG_ENDIAN, REG_LINK, REG_QWORD}) {
    errors_.reports.clear();
    EXPECT_FALSE(reg_.CreateValue(L"Refused", Text(L"1"), type)) << type;
    ASSERT_EQ(errors_.reports.size(), 1u) << type;
    EXPECT_EQ(errors_.reports[0].text, L"Unable to process that Type of data.");
  }
  EXPECT_FALSE(ValueExists(L"Refused"));
}

TEST_F(RegistryTest, CreateValueFailsQuietlyForAValueWithoutConversion) {
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  // A DWORD from non-numeric text and a text from Null both fail without a report and without
  // creating the value, unlike an unsupported type.
  EXPECT_FALSE(reg_.CreateValue(L"Bad", Text(L"many"), REG_DWORD));
  EXPECT_FALSE(reg_.CreateValue(L"Bad", Variant::Null(), REG_SZ));
  EXPECT_FALSE(ValueExists(L"Bad"));
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(RegistryTest, DeleteValueRemovesOneValue) {
  SetText(L"Gone", REG_SZ, std::wstring(L"x\0", 2));
  SetText(L"Stays", REG_SZ, std::wstring(L"y\0", 2));
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  EXPECT_TRUE(reg_.DeleteValue(L"Gone"));
  // Deleting a value that is already gone fails.
  EXPECT_FALSE(reg_.DeleteValue(L"Gone"));
  EXPECT_FALSE(ValueExists(L"Gone"));
  EXPECT_TRUE(ValueExists(L"Stays"));
}

// --- Listing -------------------------------------------------------------------------------

TEST_F(RegistryTest, GetAllValuesStopsAtTheFirstValueOverTheSizeLimits) {
  SetText(L"A", REG_SZ, std::wstring(L"small\0", 6));
  SetBytes(L"B", REG_BINARY, std::vector<BYTE>(300, 0x55));
  SetText(L"C", REG_SZ, std::wstring(L"after\0", 6));
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  // B's 300 bytes are over the limit, so the listing ends there: A is listed, and C is not, though
  // small.
  EXPECT_EQ(reg_.GetAllValues(), Texts({L"A"}));
}

// A text of `characters` letters with its closing NUL, as UTF-16 bytes. Wine may report room for a
// NUL of its own for text data stored without one, so the limit is probed with terminated texts.
std::vector<BYTE> TerminatedText(std::size_t characters) {
  std::vector<BYTE> bytes;
  // Each letter is "A" as one little-endian UTF-16 code unit.
  for (std::size_t i = 0; i < characters; ++i) bytes.insert(bytes.end(), {0x41, 0x00});
  bytes.insert(bytes.end(), {0x00, 0x00});
  return bytes;
}

// Texts count in characters, as the system's ANSI form stores them; names up to 239 characters.
TEST_F(RegistryTest, GetAllValuesLimitsCountCharactersOfTexts) {
  const struct {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
    bool listed;
  } cases[] = {
      {L"Text240", REG_SZ, TerminatedText(239), true},
      {L"Text241", REG_SZ, TerminatedText(240), false},
      {L"Bytes240", REG_BINARY, std::vector<BYTE>(240, 1), true},
      {L"Bytes241", REG_BINARY, std::vector<BYTE>(241, 1), false},
      {std::wstring(239, L'n'), REG_BINARY, {1}, true},
      {std::wstring(240, L'n'), REG_BINARY, {1}, false},
  };
  // 239 letters plus the NUL make 240 characters and are listed, one more is not; binary data is
  // listed up to 240 bytes, and a name is refused from 240 characters on.
  for (const auto& c : cases) {
    // Each case starts from a fresh scratch key holding only its one value, so an oversized value
    // from another case cannot end the listing early.
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, c.name.c_str(), 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
    RegCloseKey(key);
    cRegistry reg(prompts_, errors_);
    ASSERT_EQ(reg.OpenRegistryString(kScratchPath), cRegistry::kTrue);
    EXPECT_EQ(reg.GetAllValues(), c.listed ? Texts({c.name.c_str()}) : Texts({}))
        << c.name.size() << " " << c.data.size();
  }
}

TEST_F(RegistryTest, GetAllSubDirectoriesListsDirectSubkeys) {
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  EXPECT_EQ(reg_.GetAllSubDirectories(), Texts({}));
  // IsNothing counts the empty array as nothing.
  EXPECT_TRUE(reg_.IsNothing(reg_.GetAllSubDirectories()));
  MakeKey(L"Alpha\\Inner");
  MakeKey(L"Beta");
  const Variant names = reg_.GetAllSubDirectories();
  // Only direct subkeys are listed, so Inner under Alpha is not; their order is not assumed, and
  // SortArrayAscending puts them in order.
  EXPECT_THAT(names.Elements(), ::testing::UnorderedElementsAre(Text(L"Alpha"), Text(L"Beta")));
  EXPECT_EQ(reg_.SortArrayAscending(names), Texts({L"Alpha", L"Beta"}));
}

// --- Subkeys -------------------------------------------------------------------------------

TEST_F(RegistryTest, CreateDirectoryMakesThePathAndDeleteDirectoryOnlyLeaves) {
  ASSERT_EQ(reg_.OpenRegistryString(kScratchPath), cRegistry::kTrue);
  // Both levels are made below the open key. DeleteDirectory refuses a key that still has a
  // subkey, so deletion works leaf first, and deleting a missing key fails.
  EXPECT_TRUE(reg_.CreateDirectory(L"New\\Leaf"));
  EXPECT_TRUE(KeyExists(Sub(L"New\\Leaf")));
  EXPECT_FALSE(reg_.DeleteDirectory(L"New"));
  EXPECT_TRUE(KeyExists(Sub(L"New")));
  EXPECT_TRUE(reg_.DeleteDirectory(L"New\\Leaf"));
  EXPECT_TRUE(reg_.DeleteDirectory(L"New"));
  EXPECT_FALSE(KeyExists(Sub(L"New")));
  EXPECT_FALSE(reg_.DeleteDirectory(L"New"));
}

// --- Path routines -------------------------------------------------------------------------

TEST_F(RegistryTest, WildcardPathResolvesToTheFirstSubkeyThatOpens) {
  MakeKey(L"Apps\\Alpha");
  MakeKey(L"Apps\\Beta\\Settings");
  MakeKey(L"Apps\\Gamma");
  const std::wstring wildcard = kScratchPath + L"\\Apps\\*\\Settings";
  // The star is tried against each subkey of Apps in turn until the rest of the path opens, and
  // only Beta has Settings. The key is closed again afterwards, so CloseRegistry fails.
  EXPECT_EQ(reg_.sClarifyWildCardRegistryPath(wildcard), kScratchPath + L"\\Apps\\Beta\\Settings");
  EXPECT_FALSE(reg_.CloseRegistry());  // closed again

  EXPECT_EQ(reg_.sClarifyWildCardRegistryPath(kScratchPath + L"\\Apps\\*"),
            kScratchPath + L"\\Apps\\" + FirstSubkey(Sub(L"Apps")));
  // No subkey that completes the path, a parent that does not open, or a key with no subkeys all
  // give empty text; a path without a star comes back as given.
  EXPECT_EQ(reg_.sClarifyWildCardRegistryPath(kScratchPath + L"\\Apps\\*\\Missing"), L"");
  EXPECT_EQ(reg_.sClarifyWildCardRegistryPath(kScratchPath + L"\\Nowhere\\*"), L"");
  EXPECT_EQ(reg_.sClarifyWildCardRegistryPath(kScratchPath + L"\\Apps\\Alpha\\*"), L"");
  EXPECT_EQ(reg_.sClarifyWildCardRegistryPath(L"HKEY_CURRENT_USER\\No\\Star"),
            L"HKEY_CURRENT_USER\\No\\Star");
}

TEST_F(RegistryTest, WildcardReplacesEveryStarAndAcceptsASubkeyNamedZero) {
  // Both stars are replaced, and a subkey named "0" is taken as a match, although IsNothingValue
  // counts the text "0" as nothing.
  MakeKey(L"Zero\\0\\0");
  EXPECT_EQ(reg_.sClarifyWildCardRegistryPath(kScratchPath + L"\\Zero\\*\\*"),
            kScratchPath + L"\\Zero\\0\\0");
}

TEST_F(RegistryTest, DeleteAllValuesRemovesEveryValue) {
  SetText(L"", REG_SZ, std::wstring(L"default\0", 8));
  SetText(L"0", REG_SZ, std::wstring(L"zero\0", 5));
  SetBytes(L"Big", REG_BINARY, std::vector<BYTE>(300, 1));
  SetText(L"Zed", REG_SZ, std::wstring(L"z\0", 2));
  MakeKey(L"Child");
  // Every value goes, including the default value, one named "0" and one over the listing size
  // limit, while subkeys stay.
  EXPECT_TRUE(reg_.sDeleteAllValues(kScratchPath));
  for (const wchar_t* name : {L"", L"0", L"Big", L"Zed"}) EXPECT_FALSE(ValueExists(name)) << name;
  EXPECT_TRUE(KeyExists(Sub(L"Child")));
  EXPECT_FALSE(reg_.CloseRegistry());
  // A path that does not open gives false.
  EXPECT_FALSE(reg_.sDeleteAllValues(kScratchPath + L"\\Missing"));
}

TEST_F(RegistryTest, DeleteValuesReportsWhetherTheKeyOpened) {
  SetText(L"Run", REG_SZ, std::wstring(L"x\0", 2));
  EXPECT_TRUE(reg_.sDeleteValues(kScratchPath, L"Run"));
  EXPECT_FALSE(ValueExists(L"Run"));
  // True means the key opened, not that a value was removed: a second call for the value already
  // gone still gives true.
  EXPECT_TRUE(reg_.sDeleteValues(kScratchPath, L"Run"));
  EXPECT_FALSE(reg_.sDeleteValues(kScratchPath + L"\\Missing", L"Run"));
  EXPECT_FALSE(reg_.CloseRegistry());
}

TEST_F(RegistryTest, DeleteKeyReportsWhetherTheKeyWasDeleted) {
  MakeKey(L"Parent\\Leaf");
  // A key that still has a subkey is not deleted; the root name may be in any letter case.
  EXPECT_FALSE(reg_.sDeleteKey(kScratchPath + L"\\Parent"));
  EXPECT_TRUE(reg_.sDeleteKey(kScratchPath + L"\\Parent\\Leaf"));
  EXPECT_FALSE(KeyExists(Sub(L"Parent\\Leaf")));
  EXPECT_TRUE(reg_.sDeleteKey(L"hkey_current_user\\" + Sub(L"Parent")));
  EXPECT_FALSE(KeyExists(Sub(L"Parent")));
  EXPECT_FALSE(reg_.sDeleteKey(kScratchPath + L"\\Parent"));
  EXPECT_FALSE(reg_.CloseRegistry());
}

TEST_F(RegistryTest, SubDirFromStringIsEverythingAfterTheFirstBackslash) {
  EXPECT_EQ(reg_.GetSubDirFromString(L"HKEY_CURRENT_USER\\Software\\Run"), L"Software\\Run");
  // Without a backslash the whole text comes back, whereas SubkeyPathOfPath gives empty text for a
  // bare root.
  EXPECT_EQ(reg_.GetSubDirFromString(L"HKEY_CURRENT_USER"), L"HKEY_CURRENT_USER");
}

}  // namespace
}  // namespace dav
