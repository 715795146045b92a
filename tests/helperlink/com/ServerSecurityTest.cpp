// The server's security descriptors, read back from their binary form: who may call the program's
// objects (a low mandatory label, so that Protected Mode helpers reach the running copy) and who
// may start it (COM's medium label kept, so that a low-integrity request never starts a copy).
#include "helperlink/com/ServerSecurity.h"

#include <gtest/gtest.h>

#include "SecurityDescriptorView.h"

namespace dav {
namespace {

using testing::AceView;
using testing::ViewOf;

constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
constexpr wchar_t kSelf[] = L"S-1-5-10";
constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kInteractive[] = L"S-1-5-4";
constexpr wchar_t kLowLabel[] = L"S-1-16-4096";
constexpr wchar_t kMediumLabel[] = L"S-1-16-8192";

constexpr DWORD kExecute = 0x1;         // COM_RIGHTS_EXECUTE
constexpr DWORD kExecuteLocal = 0x2;    // COM_RIGHTS_EXECUTE_LOCAL
constexpr DWORD kActivateLocal = 0x8;   // COM_RIGHTS_ACTIVATE_LOCAL

TEST(ServerSecurity, TheAccessPermissionAdmitsTheUserAtLowIntegrityLocallyAndNobodyElse) {
  const auto view = ViewOf(ServerAccessDescriptor());
  ASSERT_TRUE(view.valid);
  EXPECT_TRUE(view.selfRelative) << "the form the AppID's value holds";
  EXPECT_EQ(view.owner, kAdministrators);
  EXPECT_EQ(view.group, kAdministrators);
  const std::vector<AceView> access = {
      {ACCESS_ALLOWED_ACE_TYPE, kExecute | kExecuteLocal, kSelf},
      {ACCESS_ALLOWED_ACE_TYPE, kExecute | kExecuteLocal, kSystem},
  };
  EXPECT_EQ(view.dacl, access);
  const std::vector<AceView> label = {
      {SYSTEM_MANDATORY_LABEL_ACE_TYPE, SYSTEM_MANDATORY_LABEL_NO_EXECUTE_UP, kLowLabel}};
  EXPECT_EQ(view.sacl, label);
}

TEST(ServerSecurity, TheLaunchPermissionKeepsMediumIntegritySoThatNoLowRequestStartsACopy) {
  const auto view = ViewOf(ServerLaunchDescriptor());
  ASSERT_TRUE(view.valid);
  EXPECT_TRUE(view.selfRelative);
  EXPECT_EQ(view.owner, kAdministrators);
  const DWORD launch = kExecute | kExecuteLocal | kActivateLocal;
  const std::vector<AceView> starters = {
      {ACCESS_ALLOWED_ACE_TYPE, launch, kInteractive},
      {ACCESS_ALLOWED_ACE_TYPE, launch, kSystem},
      {ACCESS_ALLOWED_ACE_TYPE, launch, kAdministrators},
  };
  EXPECT_EQ(view.dacl, starters);
  const std::vector<AceView> label = {
      {SYSTEM_MANDATORY_LABEL_ACE_TYPE, SYSTEM_MANDATORY_LABEL_NO_EXECUTE_UP, kMediumLabel}};
  EXPECT_EQ(view.sacl, label);
}

}  // namespace
}  // namespace dav
