#include "ui/main/MainWindow.h"

#include <commctrl.h>
#include <windowsx.h>

#include "engine/history/HotKeys.h"
#include "helperlink/protected/ProtectedSiteCommands.h"
#include "platform/TickPath.h"
#include "settings/AppInfo.h"
#include "platform/errors/BoundaryTrap.h"
#include "platform/errors/RuntimeError.h"
#include "support/sysinfo/ShortPath.h"
#include "ui/ControlIds.h"
#include "ui/base/Dpi.h"
#include "ui/dialogs/ConfirmUnload.h"
#include "ui/dialogs/InputBox.h"
#include "ui/settings/AdvancedSettings.h"
#include "ui/settings/AlertSettings.h"
#include "ui/settings/BannerBlocking.h"
#include "ui/tray/TrayImageKeys.h"
#include "ui/tray/TrayMenuHandle.h"

namespace dav {

namespace {

constexpr struct {
  MainTab tab;
  int templateId;
  const wchar_t* caption;
} kTabs[] = {{MainTab::History, IDD_pageHistory, L"Pop Up History"},
             {MainTab::ProtectedSites, IDD_pageProtectedSites, L"Protected Sites"},
             {MainTab::Settings, IDD_pageSettings, L"Settings"}};

static_assert(IDM_mnuBlockPopupsToggle == 100 && IDM_mnuMinimize == 106,
              "the menu bar's items carry the tray menu's numbers");

constexpr std::wstring_view kHideQuestion =
    L"Dav Od Aveduze will run in the background unless shut down from the main menu.";
constexpr std::wstring_view kHideTitle = L"Hide Dav Od Aveduze?";
constexpr std::wstring_view kShutDownQuestion = L"Shut down Dav Od Aveduze and stop blocking pop ups?";
constexpr std::wstring_view kShutDownTitle = L"Are You Sure You Want To Exit";
constexpr std::wstring_view kHelpFile = L"DavodAveduzeHelp.chm";
constexpr std::wstring_view kSupportPath = L"/support/contact.asp";

// Every pending message of this thread handled, then back to the caller.
void PumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (ui::ModelessDialogs::TranslateDialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Up to `milliseconds`, ended early by any message for this thread (also one already waiting).
void WaitForMessages(std::uint32_t milliseconds) {
  MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// A menu item's picture; the menu does not own it.
void SetMenuPicture(HMENU menu, UINT item, BOOL byPosition, HBITMAP picture) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_BITMAP;
  info.hbmpItem = picture;
  SetMenuItemInfoW(menu, item, byPosition, &info);
}

}  // namespace

// One tab's child dialog: its controls' commands and notifications go to the main window.
class frmDavodAveduze::TabPage final : public ui::DialogBase {
 public:
  TabPage(frmDavodAveduze& owner, ErrorReporter* errors) : DialogBase(errors, L"frmDavodAveduze"), owner_(owner) {}

 protected:
  bool OnCommand(int id, int code, HWND control) override { return owner_.OnPageCommand(id, code, control); }
  bool OnNotify(const NMHDR& header, LRESULT& result) override { return owner_.OnPageNotify(header, result); }
  std::optional<INT_PTR> OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == Item(IDC_LVPopups)) {
      owner_.OnHistoryContextMenu(reinterpret_cast<HWND>(wParam), lParam);
      return TRUE;
    }
    return std::nullopt;
  }

 private:
  frmDavodAveduze& owner_;
};

frmDavodAveduze::frmDavodAveduze(MainWindowServices services)
    : ui::DialogBase(&services.errors, L"frmDavodAveduze"),
      services_(std::move(services)),
      protected_(listFiles_, services_.errors, services_.values.sInfoPath),
      opener_(internetExplorer_, services_.shell, services_.prompts),
      sound_(services_.settings, services_.values, soundOutput_,
             [](const std::wstring& path) { return GetShortPath(path); }),
      flash_(services_.clock, [this](std::wstring_view key) { tray_->Icon().SetTrayIcon(key); }),
      alerts_(services_.settings, sound_, flash_),
      history_(opener_, [this] { alerts_.PopUpWasBlocked(); }),
      lastPopupHotkey_(history_, services_.keys, services_.values, services_.errors,
                       &PumpPendingMessages),
      windowEvents_(&services_.errors),
      watch_(WatcherServices{windowSystem_, services_.settings.Store(), services_.clock, history_,
                             [this] { return AllowKeyDown(); },
                             [this](std::wstring_view url) { return protected_.IsProtectedAddress(url); },
                             &PumpPendingMessages, &WaitForMessages},
             services_.values, &windowEvents_),
      browserEvents_({m_Positioner, services_.settings, protected_, opener_, history_}),
      popTimer_(&services_.errors, L"PopTimer", [this] { PopTimer_Timer(); }) {
  window_ = CreateModeless(services_.instance, IDD_frmDavodAveduze, nullptr);
  if (!window_) throw RuntimeError(static_cast<std::int32_t>(GetLastError()), L"frmDavodAveduze");

  tray_ = std::make_unique<tray::Win32Tray>(services_.instance, window_, services_.values,
                                            services_.settings);
  alertWindow_ = std::make_unique<frmBlockedPopup>(services_.instance, tray_->Images(), services_.settings,
                                                  &services_.errors);
  tray::TrayLinks links;
  links.setBlocking = [this](bool armed) {
    if (services_.setBlocking) return services_.setBlocking(armed);
    SetBlocking(armed);
    return true;
  };
  links.applyBlockingState = [this] { ApplyBlockingState(); };
  links.isAllowKeyDown = [this] { return AllowKeyDown(); };
  links.isFlashing = [this] { return flash_.IsFlashing(); };
  links.flashStep = [this] { flash_.FlashStep(); };
  links.openLastPopup = [this] { history_.OpenLastPopup(); };
  links.historyHasEntries = [this] { return history_.CommandsEnabled(); };
  links.alertWindow = alertWindow_.get();
  links.errors = &services_.errors;
  tray_->Icon().SetLinks(std::move(links));
  tray_->Icon().SetMainWindowCommands({[this] { ShowTab(MainTab::History); },
                                       [this] { ShowTab(MainTab::ProtectedSites); },
                                       [this] { ShowTab(MainTab::Settings); },
                                       [this] { mnuClose_Click(); },
                                       [this] { mnuMinimize_Click(); }});

  legend_ = std::make_unique<ui::frmLegend>(services_.instance, window_, tray_->Images(), &services_.errors);
  about_ = std::make_unique<ui::frmAbout>(services_.instance, window_, services_.settings, services_.shell,
                                          &services_.errors);
}

frmDavodAveduze::~frmDavodAveduze() {
  Form_Unload();
  legend_.reset();
  about_.reset();
  alertSettings_.reset();
  advancedSettings_.reset();
  adFilter_.reset();
  // The window and its pages go before the objects their procedures reach.
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  for (HBITMAP picture : menuPictures_) DeleteObject(picture);
}

// ---- Building the window -------------------------------------------------------------------

bool frmDavodAveduze::OnInitDialog() {
  CreatePages();
  return false;
}

void frmDavodAveduze::CreatePages() {
  const HWND tabs = Item(IDC_SSTab1);
  // The pages are the tab control's children, so that Tab moves from the tabs into the page.
  SetWindowLongPtrW(tabs, GWL_EXSTYLE, GetWindowLongPtrW(tabs, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  SetWindowLongPtrW(tabs, GWL_STYLE, GetWindowLongPtrW(tabs, GWL_STYLE) | WS_CLIPCHILDREN);
  for (const auto& tab : kTabs) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(tab.caption);
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(tab.tab), reinterpret_cast<LPARAM>(&item));
    auto& page = pages_[static_cast<int>(tab.tab)];
    page = std::make_unique<TabPage>(*this, &services_.errors);
    const HWND pageWindow = page->CreateModeless(services_.instance, tab.templateId, tabs);
    // The page answers to its template's number, so that GetDlgItem finds it.
    SetWindowLongPtrW(pageWindow, GWLP_ID, tab.templateId);
  }
  // The hotkey lists' entries.
  const HWND settings = Page(MainTab::Settings);
  for (const auto& choice : kAllowPopUpsChoices) {
    SendDlgItemMessageW(settings, IDC_cboAllowPopUps, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(choice.text).c_str()));
  }
  for (const auto& choice : kLastPopupHotkeyChoices) {
    SendDlgItemMessageW(settings, IDC_cboLastPopupHotkey, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(std::wstring(choice.text).c_str()));
  }
  PlacePages();
  SelectTab(MainTab::History);
}

void frmDavodAveduze::PlacePages() {
  const HWND tabs = Item(IDC_SSTab1);
  RECT area{};
  GetClientRect(tabs, &area);
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (const auto& page : pages_) {
    if (!page || !page->Handle()) continue;
    SetWindowPos(page->Handle(), nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (historyView_) historyView_->FitFirstColumn();
}

HWND frmDavodAveduze::Page(MainTab tab) const {
  const auto& page = pages_[static_cast<int>(tab)];
  return page ? page->Handle() : nullptr;
}

MainTab frmDavodAveduze::SelectedTab() const {
  return static_cast<MainTab>(SendMessageW(GetDlgItem(window_, IDC_SSTab1), TCM_GETCURSEL, 0, 0));
}

void frmDavodAveduze::SelectTab(MainTab tab) {
  SendMessageW(Item(IDC_SSTab1), TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  for (const auto& entry : kTabs) {
    ShowWindow(Page(entry.tab), entry.tab == tab ? SW_SHOW : SW_HIDE);
  }
}

// The pages in the tabs, the history's pictures and the menu pictures follow the window to a
// monitor of another DPI; the controls and the dialog font have followed already.
void frmDavodAveduze::OnDpiChanged(UINT, UINT) {
  PlacePages();
  if (historyView_) historyView_->RebuildPictures();
  SetMenuPictures();
  DrawMenuBar(window_);
}

// The menu bar's pictures at the window's DPI; those of another DPI are deleted once replaced.
void frmDavodAveduze::SetMenuPictures() {
  const HMENU bar = GetMenu(window_);
  if (!bar) return;
  std::vector<HBITMAP> previous;
  previous.swap(menuPictures_);
  armedPicture_ = nullptr;  // the blocking switch's two pictures are made again when the menu opens
  unarmedPicture_ = nullptr;
  auto& images = tray_->Images();
  const int size = ui::SmallIconSizeFor(window_);
  auto setPicture = [&](HMENU menu, UINT item, BOOL byPosition, std::wstring_view key) {
    const HBITMAP picture = images.MenuBitmap(key, size);
    if (!picture) return;
    menuPictures_.push_back(picture);
    SetMenuPicture(menu, item, byPosition, picture);
  };
  for (const auto& item : tray::BuildTrayMenu(tray::keys::Check, true)) {
    if (!item.IsSeparator() && !item.iconKey.empty()) {
      setPicture(bar, tray::MenuItemId(*item.command), FALSE, item.iconKey);
    }
  }
  setPicture(bar, 1, TRUE, tray::keys::Help);  // the "Help" menu itself
  for (HBITMAP picture : previous) DeleteObject(picture);
}

// The main menu as it opens now: the blocking switch's picture and "Open Last Pop Up" enabled
// while the history has entries.
void frmDavodAveduze::UpdateMainMenu(HMENU menu) {
  if (GetMenuState(menu, IDM_mnuBlockPopupsToggle, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
  EnableMenuItem(menu, IDM_mnuOpenLastPopup, MF_BYCOMMAND | (history_.CommandsEnabled() ? MF_ENABLED : MF_GRAYED));
  // The two pictures of the blocking switch are made once and kept with the menu's others.
  const bool armed = services_.values.gBlockingArmed;
  HBITMAP& picture = armed ? armedPicture_ : unarmedPicture_;
  if (!picture) {
    picture = tray_->Images().MenuBitmap(armed ? tray::keys::Check : tray::keys::Minus,
                                         ui::SmallIconSizeFor(window_));
    if (!picture) return;
    menuPictures_.push_back(picture);
  }
  SetMenuPicture(menu, IDM_mnuBlockPopupsToggle, FALSE, picture);
}

// ---- The load sequence -----------------------------------------------------------------------

void frmDavodAveduze::Form_Load() {
  auto& values = services_.values;
  auto& settings = services_.settings;

  // The internal browser, hidden; its start location is cancelled by its own event handling before
  // the positioner gets its starting toolbar below.
  wb1_ = std::make_unique<WebBrowserHost>(window_, browserEvents_);

  // 1. The history list with its first column as wide as the list.
  historyView_ = std::make_unique<HistoryListView>(Page(MainTab::History), history_);
  history_.SetObserver(historyView_.get());
  // 2-3. The positioner, the protected list.
  m_Positioner.SetToolbarVisible(true);
  protected_.Load();
  // 4-6. Options, hotkey lists and the start-with-Windows box.
  LoadOptions(0, kFirstBlockingOption);
  // 7. Both hotkey codes from the lists.
  const HWND settingsPage = Page(MainTab::Settings);
  SetLastPopupHotKey(static_cast<int>(SendDlgItemMessageW(settingsPage, IDC_cboLastPopupHotkey, CB_GETCURSEL, 0, 0)), values);
  SetAllowHotKey(static_cast<int>(SendDlgItemMessageW(settingsPage, IDC_cboAllowPopUps, CB_GETCURSEL, 0, 0)), values, settings);
  // 8. The alert sound.
  values.sSoundPath = GetAppSetting(settings.Store(), setting::SSoundPath.name,
                                    GetShortPath(values.sInfoPath + std::wstring(*setting::SSoundPath.defaultValue)));
  // 9-11. The protected list box, the menu pictures, the history commands.
  FillProtectedList();
  SetMenuPictures();
  history_.EnableHistoryCommands(false);
  // 12. The browsers to block.
  LoadOptions(kFirstBlockingOption, kOptionCount);
  // 13. Blocking armed and announced.
  values.gBlockingArmed = true;
  ApplyBlockingState();
  // 14-15. The tray icon, the caption.
  tray_->Icon().AddTrayIcon();
  tray_->Icon().SetTrayIcon(tray::keys::ScopeOn);
  SetWindowTextW(window_, std::wstring(app::kTitle).c_str());
  loaded_ = true;
}

void frmDavodAveduze::EnablePopTimer() { popTimer_.Start(kPopTimerInterval); }

DAV_TICK_PATH void frmDavodAveduze::PopTimer_Timer() {
  // One reading of the allow key serves the whole tick (the watcher's pass and the tray picture);
  // a tick that runs inside this one, and any reading outside a tick, asks the system again.
  const auto outer = std::exchange(allowKeyThisTick_, std::optional<bool>{});
  ++tickDepth_;
  struct TickEnd {
    frmDavodAveduze& window;
    std::optional<bool> outer;
    ~TickEnd() {
      --window.tickDepth_;
      window.allowKeyThisTick_ = outer;
    }
  } end{*this, outer};
  tray_->Icon().UpdateTrayOnTick([this] {
    watch_.RunPassOnTick();
    lastPopupHotkey_.OnTick();
  });
}

DAV_TICK_PATH bool frmDavodAveduze::AllowKeyDown() {
  if (tickDepth_ == 0) return IsAllowKeyDown(services_.values, services_.keys);
  if (!allowKeyThisTick_) allowKeyThisTick_ = IsAllowKeyDown(services_.values, services_.keys);
  return *allowKeyThisTick_;
}

void frmDavodAveduze::ApplyBlockingState() {
  services_.settings.Save(setting::BlockingArmed, services_.values.gBlockingArmed);
  if (services_.broadcast) services_.broadcast(L"BlockingStatusChanged");
  watch_.ArmNetscapeWatcher();
}

void frmDavodAveduze::SetBlocking(bool armed) {
  if (services_.values.gBlockingArmed == armed) return;
  services_.values.gBlockingArmed = armed;
  services_.settings.Save(setting::BlockingArmed, armed);
  if (services_.broadcast) services_.broadcast(L"BlockingStatusChanged");
}

void frmDavodAveduze::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  CloseOwnedDialogs();
  popTimer_.Stop();
  watch_.StopInstantBlocking();
  // A pop-up hidden to read its address is not left hidden by the program's end (the end can come
  // inside the address wait).
  windowSystem_.RestoreHiddenWindows();
  if (tray_) tray_->Icon().RemoveIcon();
  wb1_.reset();
}

// ---- Showing, hiding, closing ------------------------------------------------------------

void frmDavodAveduze::ShowTab(MainTab tab) {
  // Errors are ignored here: the window is shown as far as it goes.
  TrapAtBoundary(nullptr, L"", [&] {
    ShowWindow(window_, SW_SHOWNORMAL);
    SelectTab(tab);
    SetForegroundWindow(window_);
    BringWindowToTop(window_);
  });
}

void frmDavodAveduze::mnuMinimize_Click() { ShowWindow(window_, SW_MINIMIZE); }

bool frmDavodAveduze::Form_QueryUnload(UnloadMode mode) {
  const ui::ConfirmContext confirm{services_.instance, services_.settings, &services_.errors};
  switch (mode) {
    case UnloadMode::CloseBox:
      ui::frmConfirmUnload::Confirm(confirm, window_, kHideQuestion, kHideTitle, ui::kConfirmImageInformation,
                                    gUnloadConfirmed);
      if (gUnloadConfirmed) mnuMinimize_Click();
      return false;
    case UnloadMode::ProgramCommand:
      gUnloadConfirmed = true;
      ui::frmConfirmUnload::Confirm(confirm, window_, kShutDownQuestion, kShutDownTitle, ui::kConfirmImageStop,
                                    gUnloadConfirmed);
      if (!gUnloadConfirmed) return false;
      services_.settings.Save(setting::Active, false);
      tray_->Icon().RemoveIcon();
      if (services_.unloadAll) {
        services_.unloadAll();
      } else {
        Form_Unload();
      }
      return true;
    case UnloadMode::Other:
      return true;
  }
  return true;
}

// ---- Messages --------------------------------------------------------------------------------

bool frmDavodAveduze::OnCommand(int id, int code, HWND control) {
  if (const auto command = tray::CommandOfMenuItem(static_cast<UINT>(id)); command && !control) {
    tray_->Icon().RunMenuCommand(*command);
    return true;
  }
  switch (id) {
    case IDM_mnuHelpContents:
      mnuHelpContents_Click();
      return true;
    case IDM_mnuIconLegend:
      legend_->Show();
      return true;
    case IDM_mnuOnlineSupport:
      mnuOnlineSupport_Click();
      return true;
    case IDM_mnuAbout:
      about_->Show();
      return true;
    case IDM_mnuOpenPopup:
      OpenHighlightedPopup();
      return true;
    case IDOK:
      // Enter: on the history list it reopens the highlighted pop-up.
      if (historyView_ && GetFocus() == historyView_->List()) OpenHighlightedPopup();
      return true;
    case IDCANCEL:
      return true;  // Escape leaves the window as it is
    default:
      return false;
  }
}

bool frmDavodAveduze::OnNotify(const NMHDR& header, LRESULT& result) {
  if (header.idFrom == IDC_SSTab1 && header.code == TCN_SELCHANGE) {
    SelectTab(SelectedTab());
    return true;
  }
  return false;
}

std::optional<INT_PTR> frmDavodAveduze::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      Form_QueryUnload(UnloadMode::CloseBox);
      return TRUE;
    case WM_SIZE:
      if (loaded_) Form_Resize();
      return std::nullopt;
    case WM_INITMENUPOPUP:
      UpdateMainMenu(reinterpret_cast<HMENU>(wParam));
      return std::nullopt;
    case WM_QUERYENDSESSION:
      SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) {
        // No question: the window unloads, and the process ends with the session.
        Form_Unload();
        if (services_.endWithSession) services_.endWithSession();
      }
      return TRUE;
    case WM_DESTROY:
      Form_Unload();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool frmDavodAveduze::OnPageCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_cmdClear:
      if (code == BN_CLICKED) history_.Clear();
      return true;
    case IDC_cmdAddTitle:
      if (code == BN_CLICKED) cmdAddTitle_Click();
      return true;
    case IDC_cmdRemoveTitle:
      if (code == BN_CLICKED) cmdRemoveTitle_Click();
      return true;
    case IDC_cmdBannerBlocking:
    case IDC_cmdAdvanced:
    case IDC_cmdAlerts:
      if (code == BN_CLICKED) OnGeneralButton(id);
      return true;
    case IDC_cboAllowPopUps:
    case IDC_cboLastPopupHotkey:
      if (code == CBN_SELCHANGE) OnOptionClicked(id);
      return true;
    default:
      if (code == BN_CLICKED && IsOption(id)) {
        OnOptionClicked(id);
        return true;
      }
      return false;
  }
}

bool frmDavodAveduze::OnPageNotify(const NMHDR& header, LRESULT& result) {
  if (header.idFrom != IDC_LVPopups) return false;
  if (historyView_ && historyView_->OnNotify(header, result)) return true;
  switch (header.code) {
    case NM_DBLCLK:
    case NM_RETURN:
      OpenHighlightedPopup();
      return true;
    default:
      return false;
  }
}

void frmDavodAveduze::OnHistoryContextMenu(HWND list, LPARAM position) {
  POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  if (position == -1) {
    // Shift+F10 or the context-menu key: below the selected row, else at the list's corner.
    RECT row{LVIR_BOUNDS};
    const int selected = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (selected < 0 || !SendMessageW(list, LVM_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&row))) row = {};
    at = {row.left + 8, row.bottom};
    ClientToScreen(list, &at);
  }
  const HMENU menus = LoadMenuW(services_.instance, MAKEINTRESOURCEW(IDR_mnuListViewOptions));
  if (!menus) return;
  const HMENU menu = GetSubMenu(menus, 0);
  EnableMenuItem(menu, IDM_mnuOpenPopup, MF_BYCOMMAND | (history_.CommandsEnabled() ? MF_ENABLED : MF_GRAYED));
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
  DestroyMenu(menus);
}

// ---- Commands ----------------------------------------------------------------------------

void frmDavodAveduze::OpenHighlightedPopup() {
  if (historyView_) history_.OpenHighlightedPopup(historyView_->SelectedIndex());
}

void frmDavodAveduze::FillProtectedList() {
  const HWND list = GetDlgItem(Page(MainTab::ProtectedSites), IDC_lstProtectedWindows);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const auto& entry : protected_.ListItems()) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
}

void frmDavodAveduze::cmdAddTitle_Click() {
  ProtectedSiteCommands commands(
      protected_, services_.prompts,
      [this](std::wstring_view prompt, std::wstring_view title) {
        ui::InputBox box(&services_.errors, prompt, title);
        return box.Ask(services_.instance, window_);
      },
      [this] { ShowDiagnostics(); });
  if (commands.AddTitle()) FillProtectedList();
}

void frmDavodAveduze::cmdRemoveTitle_Click() {
  const HWND list = GetDlgItem(Page(MainTab::ProtectedSites), IDC_lstProtectedWindows);
  const int selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
  ProtectedSiteCommands commands(protected_, services_.prompts, {}, [] {});
  // Refilled rather than one string deleted: a save after a failed load brings the file's entries.
  if (commands.RemoveTitle(selected < 0 ? std::nullopt : std::optional<std::size_t>(selected))) {
    FillProtectedList();
  }
}

void frmDavodAveduze::mnuHelpContents_Click() {
  services_.shell.Open(services_.values.sInfoPath + std::wstring(kHelpFile));
}

void frmDavodAveduze::mnuOnlineSupport_Click() {
  services_.shell.Open(L"http://" + services_.settings.Text(setting::MakerHost) + std::wstring(kSupportPath));
}

// The settings dialogs of the "General" frame: modeless, owned by this window, each made on first
// use and opened again from the same object.
void frmDavodAveduze::OnGeneralButton(int controlId) {
  switch (controlId) {
    case IDC_cmdAlerts:
      if (!alertSettings_) {
        alertSettings_ = std::make_unique<ui::frmAlerts>(
            ui::AlertSettingsServices{services_.settings, services_.values, [this] { sound_.PlayBlockedSound(); },
                                      [](const std::wstring& path) { return GetShortPath(path); }},
            &services_.errors);
      }
      alertSettings_->Show(services_.instance, window_);
      break;
    case IDC_cmdAdvanced:
      if (!advancedSettings_) {
        advancedSettings_ = std::make_unique<ui::frmAdvancedSettings>(
            services_.settings, [this] { return watch_.NetscapeKiller(); }, &services_.errors);
      }
      advancedSettings_->Show(services_.instance, window_);
      break;
    case IDC_cmdBannerBlocking:
      if (!adFilter_) adFilter_ = std::make_unique<ui::frmBannerBlocking>(services_.settings, &services_.errors);
      adFilter_->Show(services_.instance, window_);
      break;
    default:
      break;
  }
}

void frmDavodAveduze::CloseOwnedDialogs() {
  ui::DialogBase* const dialogs[] = {legend_.get(), about_.get(), alertSettings_.get(), advancedSettings_.get(),
                                     adFilter_.get()};
  for (ui::DialogBase* dialog : dialogs) {
    if (dialog && dialog->IsOpen()) dialog->Close();
  }
}

// The diagnostics dialog, which the program supplies.
void frmDavodAveduze::ShowDiagnostics() {
  if (services_.showDiagnostics) services_.showDiagnostics();
}

}  // namespace dav
