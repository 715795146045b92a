// What the helper's registration writes below Software\Classes: its class with the in-process
// server and its ProgID, and no component category. In particular the class never declares itself
// compatible with AppContainers (CATID_AppContainerCompatible): in a tab of the browser's Enhanced
// Protected Mode the helper could reach neither the program nor its settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "browserhelper/HookClass.h"

namespace dav::hook {
namespace {

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

TEST(HookClass, TheRegistrationDeclaresNoComponentCategory) {
  const auto entries = HookClassEntries(L"C:\\Program Files\\Dav Od Aveduze\\brwhook.dll");
  ASSERT_FALSE(entries.empty());
  for (const ClassEntry& entry : entries) {
    const std::wstring key = Lower(entry.key);
    const std::wstring text = key + L"|" + Lower(entry.name) + L"|" + Lower(entry.value);
    EXPECT_EQ(key.find(L"implemented categories"), std::wstring::npos) << ::testing::PrintToString(key);
    EXPECT_EQ(text.find(L"59fb2056-d625-48d0-a944-1a85b5ab2640"), std::wstring::npos)
        << ::testing::PrintToString(key);
    // Only the helper's own keys.
    const bool own = key.rfind(Lower(std::wstring(L"CLSID\\") + kHookClsid), 0) == 0 || key.rfind(Lower(kHookProgId), 0) == 0;
    EXPECT_TRUE(own) << ::testing::PrintToString(key);
  }
}

}  // namespace
}  // namespace dav::hook
