// Internet Explorer's Enhanced Protected Mode as its settings say: the user's choice, overridden by
// the user's policy, overridden by the machine's policy; and whether its tabs are 64-bit processes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fakes/MemoryRegistryKeys.h"
#include "helperlink/registration/EnhancedProtectedMode.h"

namespace dav {
namespace {

using testing::MemoryRegistryKeys;

struct ModeCase {
  const char* name;
  const wchar_t* machinePolicy;  // "Isolation" of each place; null: not set
  const wchar_t* userPolicy;
  const wchar_t* user;
  std::optional<std::uint32_t> userBits;  // "Isolation64Bit" of the user's own settings
  std::optional<std::uint32_t> policyBits;  // and of the machine's policy
  EnhancedProtectedMode expected;
};

class EnhancedProtectedModeSettings : public ::testing::TestWithParam<ModeCase> {};

TEST_P(EnhancedProtectedModeSettings, TheSettingInForceDecides) {
  const ModeCase& c = GetParam();
  MemoryRegistryKeys keys;
  keys.Add(std::wstring(kUserMainKey), L"unrelated default value");
  if (c.machinePolicy) keys.SetText(std::wstring(kMachinePolicyMainKey), L"Isolation", c.machinePolicy);
  if (c.userPolicy) keys.SetText(std::wstring(kUserPolicyMainKey), L"Isolation", c.userPolicy);
  if (c.user) keys.SetText(std::wstring(kUserMainKey), L"Isolation", c.user);
  if (c.userBits) keys.SetNumber(std::wstring(kUserMainKey), L"Isolation64Bit", *c.userBits);
  if (c.policyBits) keys.SetNumber(std::wstring(kMachinePolicyMainKey), L"Isolation64Bit", *c.policyBits);
  EXPECT_EQ(ReadEnhancedProtectedMode(keys), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnhancedProtectedModeSettings,
    ::testing::Values(ModeCase{"NothingSet", nullptr, nullptr, nullptr, {}, {}, {false, false}},
                      ModeCase{"UserTurnedItOn", nullptr, nullptr, L"PMEM", {}, {}, {true, false}},
                      ModeCase{"UserTurnedItOnLowerCase", nullptr, nullptr, L"pmem", {}, {}, {true, false}},
                      ModeCase{"UserTurnedItOff", nullptr, nullptr, L"PMIL", {}, {}, {false, false}},
                      ModeCase{"UserWith64BitTabs", nullptr, nullptr, L"PMEM", 1u, {}, {true, true}},
                      ModeCase{"UsersPolicyOverridesTheUser", nullptr, L"PMIL", L"PMEM", {}, {}, {false, false}},
                      ModeCase{"MachinesPolicyOverridesBoth", L"PMEM", L"PMIL", L"PMIL", {}, {}, {true, false}},
                      ModeCase{"PolicysTabKindOverridesTheUsers", nullptr, nullptr, L"PMEM", 1u, 0u, {true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dav
