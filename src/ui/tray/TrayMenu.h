#pragma once
// mnuTaskBar: the menu the tray icon opens on a right click (also the first menu of the main
// window's menu bar), as a list of items with their captions, pictures and enabled state.
#include <optional>
#include <string_view>
#include <vector>

namespace dav::tray {

enum class TrayCommand {
  BlockPopupsToggle,
  OpenLastPopup,
  ShowDavOdAveduze,
  ProtectedSites,
  Settings,
  Close,
  Minimize,
};

struct TrayMenuItem {
  std::wstring_view name;               // the item's control name, "mnuBlockPopupsToggle"
  std::optional<TrayCommand> command;   // none for a separator
  std::wstring_view caption;
  std::wstring_view iconKey;            // empty: no picture
  bool enabled = true;

  bool IsSeparator() const { return !command.has_value(); }
};

// The menu's caption in the main window's menu bar.
inline constexpr std::wstring_view kTrayMenuCaption = L" &Main Menu";

using TrayMenu = std::vector<TrayMenuItem>;

// The items in their order. blockIconKey is the toggle's picture ("Check" while armed, "Minus"
// while not); historyHasEntries enables "Open Last Pop Up".
TrayMenu BuildTrayMenu(std::wstring_view blockIconKey, bool historyHasEntries);

// The item that carries the command (never a separator).
const TrayMenuItem& FindItem(const TrayMenu& menu, TrayCommand command);

}  // namespace dav::tray
