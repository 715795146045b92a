#include "helperlink/registration/DebugInfo.h"

namespace dav {

namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

std::wstring ViewName(RegistryView view) { return view == RegistryView::Bits32 ? L"32-bit" : L"64-bit"; }

// "True (every user: C:\...\brwhook.dll)", "True (this user only, another installation: ...)", "False".
std::wstring ClassText(const HelperViewState& state) {
  const bool machine = state.machineServer.has_value();
  const std::optional<std::wstring>& server = machine ? state.machineServer : state.userServer;
  if (!server) return TrueFalseText(false);
  std::wstring text = TrueFalseText(true) + (machine ? L" (every user" : L" (this user only");
  if (!NamesFile(*server, state.ownFile)) text += L", another installation";
  return text + L": " + *server + L")";
}

}  // namespace

std::wstring TrueFalseText(bool value) { return value ? L"True" : L"False"; }

std::wstring BlockingOnText(bool armed) { return L"Blocking On = " + TrueFalseText(armed); }

std::wstring ConnectionsText(std::size_t count) { return L"Connections = " + std::to_wstring(count); }

std::wstring IfaceBlockingOnText(bool blocking) { return L"Iface Blocking On = " + TrueFalseText(blocking); }

std::wstring HelperViewLine(const HelperViewState& state) {
  std::wstring line = L"Internet Explorer helper, " + ViewName(state.view) + L" tabs: Class Registered = " +
                      ClassText(state) + L", Listed = " + TrueFalseText(state.listed);
  std::vector<std::wstring_view> reasons;
  if (!state.machineServer && !state.userServer) reasons.push_back(kNotRegisteredReason);
  if (!state.listed) {
    // Listed, a class of this user alone serves this user's tabs; not listed, it is what a
    // per-user install leaves, since only an administrator may write the list.
    if (!state.machineServer && state.userServer) reasons.push_back(kPerUserInstallReason);
    reasons.push_back(state.listWritable ? kNotListedReason : kNoWriteAccessReason);
  }
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    line += i == 0 ? L"; not covered: " : L"; ";
    line += reasons[i];
  }
  return line;
}

std::wstring EnhancedProtectedModeLine(const EnhancedProtectedMode& mode) {
  std::wstring line = L"Enhanced Protected Mode = " + TrueFalseText(mode.on);
  if (mode.on) {
    line += mode.tabs64Bit ? L" (64-bit tabs)" : L" (32-bit tabs)";
    line += L"; not covered: the tabs it protects do not load the helper, and their pop-ups are not blocked";
  }
  return line;
}

std::vector<std::wstring> HelperStatusLines(const HelperRegistry& registry) {
  std::vector<std::wstring> lines;
  for (const RegistryView view : kBothRegistryViews) lines.push_back(HelperViewLine(registry.OwnHelperState(view)));
  lines.push_back(EnhancedProtectedModeLine(ReadEnhancedProtectedMode(registry.Keys())));
  return lines;
}

std::wstring HelperLine(const HelperRegistry& registry, const ListedHelper& helper, const FileExistsCheck& fileExists) {
  const std::wstring location = registry.GetHelperLocation(helper.classId, helper.view);
  const bool exists = !location.empty() && fileExists && fileExists(location);
  std::wstring line = ListedHelperText(helper);
  line += L'\t';
  line += registry.getBHOClassName(helper.classId, helper.view);
  line += L'\t';
  line += location;
  line += L"File Exists=";
  line += TrueFalseText(exists);
  return line;
}

std::wstring GetBHOString(const HelperRegistry& registry, const FileExistsCheck& fileExists) {
  const auto helpers = registry.ListedHelpers();
  if (helpers.empty()) return std::wstring(kNoHelpersFound);
  std::wstring text;
  for (const auto& helper : helpers) {
    if (!text.empty()) text += kLineBreak;
    text += HelperLine(registry, helper, fileExists);
  }
  return text;
}

std::wstring DebugReport(std::wstring_view debugString, const std::vector<std::wstring>& statusLines,
                         std::wstring_view helperText) {
  std::wstring report(debugString);
  for (const auto& line : statusLines) {
    report += kLineBreak;
    report += line;
  }
  report += kLineBreak;
  report += kLineBreak;
  report += kBrowserHelpersHeading;
  report += kLineBreak;
  report += helperText;
  return report;
}

}  // namespace dav
