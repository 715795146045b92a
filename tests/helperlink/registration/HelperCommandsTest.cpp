// The diagnostics dialog's commands: removing a helper's registration, fixing the program's own
// helper's registration and writing "debug.txt".
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/FakeShell.h"
#include "fakes/MemoryRegistryKeys.h"
#include "fakes/RecordingErrorReporter.h"
#include "fakes/ScriptedPrompts.h"
#include "helperlink/registration/HelperCommands.h"

namespace dav {
namespace {

using namespace dav::testing;

const std::wstring kList(kHelperListKey);
constexpr wchar_t kOwnId[] = L"{11111111-2222-3333-4444-555555555555}";
constexpr wchar_t kStaleOwnId[] = L"{99999999-2222-3333-4444-555555555555}";
constexpr wchar_t kForeignId[] = L"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
constexpr wchar_t kFolder[] = L"C:\\Program Files\\Dav Od Aveduze";
constexpr wchar_t kSystem[] = L"C:\\Windows\\system32";
constexpr wchar_t kTitle[] = L"Tarnbeck Dav Od Aveduze";
constexpr wchar_t kHelper32[] = L"C:\\Program Files\\Dav Od Aveduze\\brwhook32.dll";

class HelperCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { shell_.existingFiles.insert(kHelper32); }
  void AddHelper(const std::wstring& id, const std::wstring& className, RegistryView view = RegistryView::Bits64) {
    keys_.Add(kList + L"\\" + id, std::nullopt, view);
    keys_.Add(L"HKEY_CLASSES_ROOT\\CLSID\\" + id, className, view);
  }
  bool Listed(const std::wstring& id, RegistryView view = RegistryView::Bits64) const {
    return keys_.Exists(kList + L"\\" + id, view);
  }
  HelperCommands Commands() {
    return HelperCommands(HelperCommandServices{
        registry_, prompts_, shell_, errors_, kTitle, kFolder, kSystem,
        [this](const std::wstring& path, std::wstring_view text) {
          if (writeFails_) throw std::runtime_error("Permission denied");
          written_.push_back({path, std::wstring(text)});
        }});
  }

  MemoryRegistryKeys keys_;
  HelperRegistry registry_{keys_};
  ScriptedPrompts prompts_;
  FakeShell shell_;
  RecordingErrorReporter errors_;
  bool writeFails_ = false;
  std::vector<std::pair<std::wstring, std::wstring>> written_;
};

TEST_F(HelperCommandsTest, TheOwnHelperIsRemovedWithoutAQuestion) {
  AddHelper(kOwnId, L"BrowserHookLib.BrowserHook");
  EXPECT_TRUE(Commands().DeleteHelper(kOwnId));
  EXPECT_FALSE(Listed(kOwnId));
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(HelperCommandsTest, AnotherMakersHelperIsRemovedOnlyAfterYes) {
  AddHelper(kForeignId, L"Other.Helper");
  prompts_.answers = {PromptAnswer::No, PromptAnswer::Yes};
  auto commands = Commands();

  EXPECT_FALSE(commands.DeleteHelper(kForeignId));
  EXPECT_TRUE(Listed(kForeignId));
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_NE(prompts_.shown[0].text.find(L"\"Other.Helper\""), std::wstring::npos);
  EXPECT_EQ(prompts_.shown[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(prompts_.shown[0].caption, kTitle);

  EXPECT_TRUE(commands.DeleteHelper(kForeignId));
  EXPECT_FALSE(Listed(kForeignId));
  EXPECT_EQ(prompts_.shown.size(), 2u);
  EXPECT_TRUE(keys_.Exists(std::wstring(L"HKEY_CLASSES_ROOT\\CLSID\\") + kForeignId));
}

TEST_F(HelperCommandsTest, AHelperWithoutClassNameIsNamedByItsListText) {
  keys_.Add(kList + L"\\" + kForeignId, std::nullopt, RegistryView::Bits32);
  EXPECT_NE(Commands().DeleteQuestion({kForeignId, RegistryView::Bits32}).find(std::wstring(kForeignId) + L" (32-bit)"),
            std::wstring::npos);
}

TEST_F(HelperCommandsTest, AnEntryOfThe32BitListIsRemovedFromThatListOnly) {
  AddHelper(kForeignId, L"Other.Helper");
  AddHelper(kForeignId, L"Other.Helper32", RegistryView::Bits32);
  prompts_.answers = {PromptAnswer::Yes};
  EXPECT_TRUE(Commands().DeleteHelper(std::wstring(kForeignId) + L" (32-bit)"));
  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_NE(prompts_.shown[0].text.find(L"\"Other.Helper32\""), std::wstring::npos);
  EXPECT_FALSE(Listed(kForeignId, RegistryView::Bits32));
  EXPECT_TRUE(Listed(kForeignId));
}

TEST_F(HelperCommandsTest, WithoutASelectionNothingHappens) {
  AddHelper(kForeignId, L"Other.Helper");
  EXPECT_FALSE(Commands().DeleteHelper(L""));
  EXPECT_TRUE(Listed(kForeignId));
  EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(HelperCommandsTest, FixRegistrationClearsStaleEntriesRegistersBothHelpersAndSwitchesThemOnInBothViews) {
  for (const RegistryView view : kBothRegistryViews) {
    AddHelper(kStaleOwnId, L"BrowserHookLib.BrowserHook", view);
    AddHelper(kForeignId, L"Other.Helper", view);
  }
  keys_.Add(L"HKEY_CLASSES_ROOT\\BrowserHookLib.BrowserHook\\Clsid", kOwnId);

  Commands().FixRegistration();

  ASSERT_EQ(prompts_.shown.size(), 1u);
  EXPECT_EQ(prompts_.shown[0].text, kCloseBrowsersMessage);
  EXPECT_EQ(prompts_.shown[0].caption, kTitle);
  EXPECT_EQ(prompts_.shown[0].buttons, PromptButtons::Ok);
  for (const RegistryView view : kBothRegistryViews) {
    EXPECT_FALSE(Listed(kStaleOwnId, view));
    EXPECT_TRUE(Listed(kForeignId, view));
    EXPECT_TRUE(Listed(kOwnId, view));
    EXPECT_EQ(keys_.NumberValue(kList + L"\\" + kOwnId, L"NoExplorer", view), 1u);
  }
  // The 64-bit helper through regsvr32, the 32-bit one's class by the program itself.
  ASSERT_EQ(shell_.started.size(), 1u);
  EXPECT_EQ(shell_.started[0], L"C:\\Windows\\system32\\regsvr32.exe");
  EXPECT_EQ(shell_.startArguments[0], L"\"C:\\Program Files\\Dav Od Aveduze\\brwhook.dll\"");
  EXPECT_EQ(keys_.registeredClasses,
            (std::vector<std::pair<std::wstring, RegistryView>>{{kHelper32, RegistryView::Bits32}}));
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(HelperCommandsTest, FixRegistrationReportsAMissingOrUnwritable32BitHelper) {
  keys_.Add(L"HKEY_CLASSES_ROOT\\BrowserHookLib.BrowserHook\\Clsid", kOwnId);
  for (const bool missing : {true, false}) {
    errors_.reports.clear();
    if (missing) {
      shell_.existingFiles.clear();
    } else {
      shell_.existingFiles.insert(kHelper32);
      keys_.registerSucceeds = false;
    }
    Commands().FixRegistration();
    ASSERT_EQ(errors_.reports.size(), 1u) << missing;
    EXPECT_EQ(errors_.reports[0].text, kRegistrationErrorText);
    EXPECT_EQ(errors_.reports[0].pending.number, missing ? 53 : 75);
    EXPECT_NE(errors_.reports[0].pending.description.find(kHelper32), std::wstring::npos);
    EXPECT_FALSE(Listed(kOwnId));
    EXPECT_FALSE(Listed(kOwnId, RegistryView::Bits32));
  }
}

TEST_F(HelperCommandsTest, FixRegistrationWithoutHelpersRemovesNothingAndStillStartsRegsvr32) {
  Commands().FixRegistration();
  EXPECT_EQ(shell_.started.size(), 1u);
  EXPECT_TRUE(registry_.GetBHOs().empty());
  EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(HelperCommandsTest, FixRegistrationReportsATaskThatCannotStart) {
  keys_.Add(L"HKEY_CLASSES_ROOT\\BrowserHookLib.BrowserHook\\Clsid", kOwnId);
  shell_.startSucceeds = false;
  Commands().FixRegistration();
  ASSERT_EQ(errors_.reports.size(), 1u);
  EXPECT_EQ(errors_.reports[0].text, kRegistrationErrorText);
  EXPECT_NE(errors_.reports[0].pending.number, 0);
  EXPECT_FALSE(Listed(kOwnId));
}

TEST_F(HelperCommandsTest, DebugFileHoldsTheReportExactlyThenConfirms) {
  for (const std::wstring& report : {std::wstring(L"Line one\r\nLine two"), std::wstring()}) {
    written_.clear();
    prompts_.shown.clear();
    EXPECT_TRUE(Commands().CreateDebugFile(report));
    ASSERT_EQ(written_.size(), 1u);
    EXPECT_EQ(written_[0].first, L"C:\\Program Files\\Dav Od Aveduze\\debug.txt");
    EXPECT_EQ(written_[0].second, report);
    ASSERT_EQ(prompts_.shown.size(), 1u);
    EXPECT_EQ(prompts_.shown[0].text, L"Debug.txt created in install folder: C:\\Program Files\\Dav Od Aveduze");
    EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompts_.shown[0].caption, kTitle);
  }
}

TEST_F(HelperCommandsTest, AFailedDebugFileIsReportedWithoutConfirmation) {
  writeFails_ = true;
  EXPECT_FALSE(Commands().CreateDebugFile(L"text"));
  ASSERT_EQ(errors_.reports.size(), 1u);
  EXPECT_EQ(errors_.reports[0].text, kDebugFileErrorText);
  EXPECT_EQ(errors_.reports[0].pending.description, L"Permission denied");
  EXPECT_TRUE(prompts_.shown.empty());
}

}  // namespace
}  // namespace dav
