#include "helperlink/protected/ProtectedSiteCommands.h"

#include "platform/Text.h"
#include "settings/AppInfo.h"

namespace dav {

ProtectedSiteCommands::ProtectedSiteCommands(ProtectedSites& sites, Prompts& prompts,
                                             AskForText askForText,
                                             std::function<void()> showDiagnostics)
    : sites_(sites),
      prompts_(prompts),
      askForText_(std::move(askForText)),
      showDiagnostics_(std::move(showDiagnostics)) {}

bool ProtectedSiteCommands::AddTitle() {
  std::wstring text = askForText_(kAddTitlePrompt, kAddTitleTitle);
  if (text.empty()) return false;
  if (ToLower(text) == kDiagnosticsKeyword) {
    showDiagnostics_();
    return false;
  }
  if (text == L"tarnbeck") {
    const auto answer =
        prompts_.Ask(L"If you protect tarnbeck, the online tests page will no longer be blocked.",
                     app::kTitle, PromptButtons::OkCancel, PromptIcon::None);
    if (answer == PromptAnswer::Cancel) return false;
  }
  if (text.size() > kMaxEntryLength) {
    prompts_.Ask(L"Please enter text between 0 and 50 characters in length.", app::kTitle,
                 PromptButtons::Ok, PromptIcon::Exclamation);
    return false;
  }
  if (RefuseUnsavableEntry(sites_, text, prompts_)) return false;
  sites_.Append(std::move(text));
  sites_.Save();
  return true;
}

bool ProtectedSiteCommands::RemoveTitle(std::optional<std::size_t> selectedIndex) {
  if (!selectedIndex || *selectedIndex >= sites_.ListItems().size()) {
    prompts_.Ask(L"Please select an item to remove!", app::kTitle, PromptButtons::Ok,
                 PromptIcon::Exclamation);
    return false;
  }
  const std::wstring selected = sites_.ListItems()[*selectedIndex];
  sites_.Remove(selected);
  // The item goes before the save: a save that first has to read the file puts the file's entries
  // in front of the list box's items.
  sites_.RemoveListItem(*selectedIndex);
  sites_.Save();
  return true;
}

bool RefuseUnsavableEntry(const ProtectedSites& sites, std::wstring_view entry, Prompts& prompts) {
  const wchar_t* message = nullptr;
  switch (sites.CheckEntry(entry)) {
    case EntryProblem::None: return false;
    case EntryProblem::LineBreak: message = kEntryLineBreakMessage; break;
    case EntryProblem::CodePage: message = kEntryCodePageMessage; break;
  }
  prompts.Ask(message, app::kTitle, PromptButtons::Ok, PromptIcon::Exclamation);
  return true;
}

}  // namespace dav
