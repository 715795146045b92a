/*
 * Keeps the notification icon, the main window's icon and the alert window's picture on one image
 * key, and calls the shell through NotificationArea only when that key changes. record_ is the
 * single record handed to every Add, Modify and Delete; added_ says whether the shell holds it,
 * which governs removal, later picture changes and a taskbar restart. Each timer tick runs
 * FollowArmedState, then the caller's engine work, then ShowFlashOrRestingPicture. Menu commands
 * go through links or main-window commands, and each one falls back when its function is empty.
 */
#include "ui/tray/TrayIcon.h"

#include "platform/TickPath.h"
#include "settings/SettingKeys.h"
#include "ui/tray/TrayImageKeys.h"
#include "platform/errors/RuntimeError.h"

namespace dav::tray {

namespace {

// The error an image list raises for a key it does not hold.
constexpr std::int32_t kErrElementNotFound = 35601;

// Pads with spaces up to kTipWidth and keeps longer text whole: "Blocking Pop Ups" (16 characters)
// gets 48 spaces.
std::wstring PaddedTip(std::wstring_view text) {
  std::wstring tip(text);
  if (tip.size() < kTipWidth) tip.append(kTipWidth - tip.size(), L' ');
  return tip;
}

}  // namespace

TrayIcon::TrayIcon(ProgramValues& values, AppSettings& settings, NotificationArea& area,
                   TrayHost& host, TrayLinks links)
    : values_(values),
      settings_(settings),
      area_(area),
      host_(host),
      links_(std::move(links)),
      blockItemIconKey_(keys::Check) {}

// Resetting the fields means an add after RemoveIcon starts again from the program's own picture
// and the initial tip.
void TrayIcon::AddTrayIcon() {
  record_.flags = kIconFlags;
  record_.callbackMessage = kCallbackMessage;
  record_.iconKey.clear();
  record_.tip = kInitialTip;
  area_.Add(record_);
  added_ = true;
}

DAV_TICK_PATH void TrayIcon::SetTrayIcon(std::wstring_view imageKey) {
  // With an unchanged key even the tip is left alone, so a tip that follows gBlockingArmed is
  // rewritten only when the picture changes.
  if (imageKey == currentIconKey_) return;
  // Checked before anything is touched, so an unknown key leaves the alert window, the main
  // window, the record and the shell as they were.
  if (!IsImageKey(imageKey)) throw RuntimeError(kErrElementNotFound, L"Element not found");

  if (links_.alertWindow) {
    links_.alertWindow->ShowPicture(imageKey);
    // A return to the armed picture ends any alert, so the alert window is hidden.
    if (imageKey == keys::ScopeOn) links_.alertWindow->Hide();
  }
  const std::wstring_view tip = values_.gBlockingArmed ? kBlockingTip : kAllowingTip;
  host_.SetMainWindowIcon(imageKey);
  record_.tip = PaddedTip(tip);
  record_.iconKey = imageKey;
  // Once removed the icon stays away; the record keeps the picture for a later add.
  if (added_) area_.Modify(record_);
  // The key is recorded even while the icon is removed, so a later call with the same key is
  // skipped.
  currentIconKey_ = imageKey;
}

void TrayIcon::RemoveIcon() {
  if (!added_) return;
  area_.Delete(record_);
  added_ = false;
}

// Re-adds the record as it was last handed over, picture and tip included; an icon that was
// removed stays away.
void TrayIcon::OnTaskbarCreated() {
  if (added_) area_.Add(record_);
}

// blockItemIconKey_ marks the menu's "Block Pop Ups" item: Check while armed, Minus otherwise.
void TrayIcon::RefreshBlockingIcons() {
  if (values_.gBlockingArmed) {
    blockItemIconKey_ = keys::Check;
    SetTrayIcon(keys::ScopeOn);
  } else {
    blockItemIconKey_ = keys::Minus;
    SetTrayIcon(keys::ScopeOff);
  }
}

void TrayIcon::ShowMainWindow() { host_.ShowMainWindow(); }

void TrayIcon::ActiveIcon_MouseMove(std::uint32_t mouseEvent) {
  switch (mouseEvent) {
    case kLeftButtonUp:
      ShowMainWindow();
      break;
    case kRightButtonUp:
      // The menu is built afresh for each right-click, so its marks and the history item reflect
      // the current state.
      if (const auto command = host_.PopUpMenu(Menu())) RunMenuCommand(*command);
      break;
    default:
      break;
  }
}

TrayMenu TrayIcon::Menu() const {
  // An empty link counts as having no history.
  const bool hasHistory = links_.historyHasEntries && links_.historyHasEntries();
  return BuildTrayMenu(blockItemIconKey_, hasHistory);
}

void TrayIcon::RunMenuCommand(TrayCommand command) {
  switch (command) {
    case TrayCommand::BlockPopupsToggle:
      mnuBlockPopupsToggle_Click();
      break;
    case TrayCommand::OpenLastPopup:
      if (links_.openLastPopup) links_.openLastPopup();
      break;
    case TrayCommand::ShowDavOdAveduze:
      RunMainWindowCommand(commands_.showHistoryTab);
      break;
    case TrayCommand::ProtectedSites:
      RunMainWindowCommand(commands_.showProtectedSitesTab);
      break;
    case TrayCommand::Settings:
      RunMainWindowCommand(commands_.showSettingsTab);
      break;
    case TrayCommand::Close:
      RunMainWindowCommand(commands_.shutDown);
      break;
    case TrayCommand::Minimize:
      RunMainWindowCommand(commands_.minimize);
      break;
  }
}

// An empty command falls back to showing the main window.
void TrayIcon::RunMainWindowCommand(const std::function<void()>& command) {
  if (command) {
    command();
  } else {
    ShowMainWindow();
  }
}

void TrayIcon::mnuBlockPopupsToggle_Click() {
  const bool blocking = !values_.gBlockingArmed;
  if (links_.setBlocking) {
    // A failed switch stops before any icon changes; on success, the link is expected to have set
    // gBlockingArmed, which RefreshBlockingIcons reads.
    if (!links_.setBlocking(blocking)) return;
  } else {
    values_.gBlockingArmed = blocking;
  }
  // lastArmedSeen_ is not updated here, so the next tick refreshes again, and SetTrayIcon skips
  // the unchanged key.
  RefreshBlockingIcons();
  if (links_.applyBlockingState) links_.applyBlockingState();
}

DAV_TICK_PATH void TrayIcon::UpdateTrayOnTick(const std::function<void()>& engineWork) {
  FollowArmedState();
  if (engineWork) engineWork();
  ShowFlashOrRestingPicture();
}

DAV_TICK_PATH void TrayIcon::FollowArmedState() {
  // lastArmedSeen_ starts false, so a program that is armed at start refreshes on its first tick.
  if (values_.gBlockingArmed != lastArmedSeen_) RefreshBlockingIcons();
  lastArmedSeen_ = values_.gBlockingArmed;
}

DAV_TICK_PATH void TrayIcon::ShowFlashOrRestingPicture() {
  // During a flash the resting picture is not restored; the flash step owns the picture until the
  // flash ends.
  if (links_.isFlashing && links_.isFlashing()) {
    if (links_.alertWindow && ShowAlertDuringFlash()) links_.alertWindow->MakeVisible();
    if (links_.flashStep) links_.flashStep();
    return;
  }
  // The alert window stays up only while the user is dragging it.
  if (links_.alertWindow && !links_.alertWindow->IsDragging()) links_.alertWindow->Hide();
  // When blocking is not armed, the ScopeOff picture set by RefreshBlockingIcons stays as it is.
  if (!values_.gBlockingArmed) return;
  const bool allowing = links_.isAllowKeyDown && links_.isAllowKeyDown();
  // Holding the allow key shows ScopeOff while armed; releasing it returns to ScopeOn, which also
  // hides the alert window.
  SetTrayIcon(allowing ? keys::ScopeOff : keys::ScopeOn);
}

bool TrayIcon::ShowAlertDuringFlash() const {
  // Read at every tick of a flash, so a change in "Alert Settings" counts at once. A value that is
  // not a number is not 1: the window stays hidden, rather than the error ending the timer's tick.
  try {
    return settings_.CheckState(setting::ChkShowBlockedPopupForm) == 1;
  } catch (const RuntimeError&) {
    return false;
  }
}

}  // namespace dav::tray
