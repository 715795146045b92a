#pragma once
// The texts of the diagnostics dialog: its state labels and the report that it shows and saves.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "helperlink/registration/EnhancedProtectedMode.h"
#include "helperlink/registration/HelperRegistry.h"

namespace dav {

inline constexpr std::wstring_view kNoHelpersFound = L"No Helpers Found";
inline constexpr std::wstring_view kBrowserHelpersHeading = L"Browser Helpers:";
// Why the own helper does not cover a view's tabs (HelperViewLine).
inline constexpr std::wstring_view kNotRegisteredReason = L"its class is not registered (Fix Registration registers it)";
inline constexpr std::wstring_view kPerUserInstallReason =
    L"a per-user install (Internet Explorer blocking needs the install for all users)";
inline constexpr std::wstring_view kNoWriteAccessReason =
    L"no right to write the helper list (administrator rights are needed to switch the helper on or off)";
inline constexpr std::wstring_view kNotListedReason = L"not in the helper list (\"Block IE 5 and higher\" adds it)";

using FileExistsCheck = std::function<bool(std::wstring_view path)>;

std::wstring TrueFalseText(bool value);
// "Blocking On = True"
std::wstring BlockingOnText(bool armed);
// "Connections = 2"
std::wstring ConnectionsText(std::size_t count);
// "Iface Blocking On = False"
std::wstring IfaceBlockingOnText(bool blocking);

// The own helper in one view, on one line: whether and for whom its class is registered (and
// which file it names), whether it is listed, and what keeps the view's tabs uncovered:
// "Internet Explorer helper, 64-bit tabs: Class Registered = True (every user: C:\...\brwhook.dll),
// Listed = True" or "...; not covered: <reason>; <reason>".
std::wstring HelperViewLine(const HelperViewState& state);
// "Enhanced Protected Mode = False", or "= True" with the tabs' kind and that they are not covered.
std::wstring EnhancedProtectedModeLine(const EnhancedProtectedMode& mode);
// Both views' lines, then the Enhanced Protected Mode line.
std::vector<std::wstring> HelperStatusLines(const HelperRegistry& registry);

// One helper: its list text (class id, " (32-bit)" for the 32-bit list), TAB, class name, TAB,
// server file, "File Exists=", "True" or "False".
std::wstring HelperLine(const HelperRegistry& registry, const ListedHelper& helper, const FileExistsCheck& fileExists);
// Every helper's line, the 64-bit list's first, in registry order, one per line (CR LF between
// them), or "No Helpers Found".
std::wstring GetBHOString(const HelperRegistry& registry, const FileExistsCheck& fileExists);

// The report: the program's debug text, each status line on a line of its own, then CR LF CR LF
// "Browser Helpers:" CR LF and the helpers' text.
std::wstring DebugReport(std::wstring_view debugString, const std::vector<std::wstring>& statusLines,
                         std::wstring_view helperText);

}  // namespace dav
