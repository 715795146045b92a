#include "helperlink/registration/DebugInfo.h"

namespace dav {

namespace {

constexpr std::wstring_view kLineBreak = L"\r\n";

}  // namespace

std::wstring TrueFalseText(bool value) { return value ? L"True" : L"False"; }

std::wstring BlockingOnText(bool armed) { return L"Blocking On = " + TrueFalseText(armed); }

std::wstring ConnectionsText(std::size_t count) { return L"Connections = " + std::to_wstring(count); }

std::wstring IfaceBlockingOnText(bool blocking) { return L"Iface Blocking On = " + TrueFalseText(blocking); }

std::wstring HelperLine(const HelperRegistry& registry, std::wstring_view classId,
                        const FileExistsCheck& fileExists) {
  const std::wstring location = registry.GetHelperLocation(classId);
  const bool exists = !location.empty() && fileExists && fileExists(location);
  std::wstring line(classId);
  line += L'\t';
  line += registry.getBHOClassName(classId);
  line += L'\t';
  line += location;
  line += L"File Exists=";
  line += TrueFalseText(exists);
  return line;
}

std::wstring GetBHOString(const HelperRegistry& registry, const FileExistsCheck& fileExists) {
  const auto ids = registry.GetBHOs();
  if (ids.empty()) return std::wstring(kNoHelpersFound);
  std::wstring text;
  for (const auto& id : ids) {
    if (!text.empty()) text += kLineBreak;
    text += HelperLine(registry, id, fileExists);
  }
  return text;
}

std::wstring DebugReport(std::wstring_view debugString, bool helperListWritable,
                         std::wstring_view helperText) {
  std::wstring report(debugString);
  if (!helperListWritable) {
    report += kLineBreak;
    report += kHelperListReadOnlyLine;
  }
  report += kLineBreak;
  report += kLineBreak;
  report += kBrowserHelpersHeading;
  report += kLineBreak;
  report += helperText;
  return report;
}

}  // namespace dav
