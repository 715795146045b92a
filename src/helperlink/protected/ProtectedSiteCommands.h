#pragma once
// What the main window's buttons "&Add Site to Protect" and "&Remove Site" do with the protected
// list. The window supplies the input box, the selected item and the diagnostics dialog.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "helperlink/protected/ProtectedSites.h"
#include "platform/Prompts.h"

namespace dav {

// Asks the user for a text (an input box with an empty default); Cancel gives the empty text.
using AskForText = std::function<std::wstring(std::wstring_view prompt, std::wstring_view title)>;

inline constexpr std::wstring_view kAddTitlePrompt =
    L"Don't block windows with titles containing these words:";
inline constexpr std::wstring_view kAddTitleTitle = L"Enter the Title of a Window to Ignore";
// Typed in any letter case, opens the diagnostics dialog instead of adding anything.
inline constexpr std::wstring_view kDiagnosticsKeyword = L"probe!";
inline constexpr std::size_t kMaxEntryLength = 50;

// Why an entry cannot be protected: it would not come back from the list file as it was saved.
inline constexpr wchar_t kEntryLineBreakMessage[] =
    L"Please enter the text on one line: line breaks cannot be saved in the list of protected "
    L"sites.";
inline constexpr wchar_t kEntryCodePageMessage[] =
    L"This text contains characters that cannot be saved in the list of protected sites with the "
    L"language set for non-Unicode programs. Please enter it without them.";

// Shows the message (exclamation icon, OK) and returns true when the entry cannot be saved as one
// line of the list file (CheckEntry); returns false, showing nothing, for a savable entry.
bool RefuseUnsavableEntry(const ProtectedSites& sites, std::wstring_view entry, Prompts& prompts);

class ProtectedSiteCommands {
 public:
  ProtectedSiteCommands(ProtectedSites& sites, Prompts& prompts, AskForText askForText,
                        std::function<void()> showDiagnostics);

  // "&Add Site to Protect": ask, then add the text as typed (or open the diagnostics dialog). A
  // text that could not be saved as one line of the list file is refused with a message. True
  // when an entry was added.
  bool AddTitle();
  // "&Remove Site" with the list box's selected item, if any. True when an item was removed.
  bool RemoveTitle(std::optional<std::size_t> selectedIndex);

 private:
  ProtectedSites& sites_;
  Prompts& prompts_;
  AskForText askForText_;
  std::function<void()> showDiagnostics_;
};

}  // namespace dav
