/*
 * Describes the tray menu as plain data. BuildTrayMenu returns its items in display order,
 * separators included. FindItem looks up an item in such a list by its command.
 */
#include "ui/tray/TrayMenu.h"

#include <stdexcept>

#include "ui/tray/TrayImageKeys.h"

namespace dav::tray {

TrayMenu BuildTrayMenu(std::wstring_view blockIconKey, bool historyHasEntries) {
  using C = TrayCommand;
  // Separators carry no command, caption or picture. Only "Open Last Pop Up" takes its enabled
  // state from a parameter; every other item stays enabled.
  return {
      {L"mnuBlockPopupsToggle", C::BlockPopupsToggle, L"Block Pop Ups", blockIconKey},
      {L"mnusep4", std::nullopt, {}, {}},
      {L"mnuOpenLastPopup", C::OpenLastPopup, L"Open Last Pop Up", keys::OpenPop,
       historyHasEntries},
      {L"mnuSep", std::nullopt, {}, {}},
      {L"mnuShowDavOdAveduze", C::ShowDavOdAveduze, L"Show Dav Od Aveduze", keys::ScopeOn},
      {L"mnuProtectedSites", C::ProtectedSites, L"Protected Sites", keys::Sheild},
      {L"mnuSettings", C::Settings, L"Settings", keys::Settings},
      {L"mnuSep2", std::nullopt, {}, {}},
      {L"mnuClose", C::Close, L"Shut Down Dav Od Aveduze", keys::Close},
      {L"mnuSep8", std::nullopt, {}, {}},
      {L"mnuMinimize", C::Minimize, L"M&inimize", {}},
  };
}

const TrayMenuItem& FindItem(const TrayMenu& menu, TrayCommand command) {
  for (const auto& item : menu) {
    if (item.command == command) return item;
  }
  // A menu from BuildTrayMenu holds every command, so this throw means the list was built some
  // other way.
  throw std::logic_error("tray menu without the command");
}

}  // namespace dav::tray
