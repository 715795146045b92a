#include "ui/main/MainWindow.h"

#include <commctrl.h>

#include "engine/history/HotKeys.h"
#include "settings/AppInfo.h"
#include "support/sysinfo/ShortPath.h"
#include "ui/tray/TrayImageKeys.h"

namespace dav {

namespace {

constexpr wchar_t kWindowClass[] = L"DavOdAveduzeMainWindow";
constexpr UINT_PTR kPopTimerId = 1;

ATOM RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;  // replaced per window once it knows its object
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassExW(&windowClass);
}

// Every pending message of this thread handled, then back to the caller.
void PumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

frmDavodAveduze::frmDavodAveduze(MainWindowServices services)
    : services_(std::move(services)),
      protected_(listFiles_, services_.errors, services_.values.sInfoPath),
      opener_(internetExplorer_, services_.shell, services_.prompts),
      sound_(services_.settings, services_.values, soundOutput_,
             [](const std::wstring& path) { return GetShortPath(path); }),
      flash_(services_.clock, [this](std::wstring_view key) { tray_->Icon().SetTrayIcon(key); }),
      alerts_(services_.settings, sound_, flash_),
      history_(opener_, [this] { alerts_.PopUpWasBlocked(); }),
      windowEvents_(&services_.errors),  // instant blocking
      watch_(WatcherServices{windowSystem_, services_.settings.Store(), services_.clock, history_,
                             [this] { return IsAllowKeyDown(services_.values, services_.keys); },
                             [this](std::wstring_view url) { return protected_.IsProtectedAddress(url); },
                             &PumpPendingMessages},
             services_.values, &windowEvents_),  // instant blocking
      browserEvents_({m_Positioner, services_.settings, protected_, opener_, history_}) {
  static const ATOM registered = RegisterMainWindowClass(services_.instance);
  (void)registered;
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            CW_USEDEFAULT, CW_USEDEFAULT, 520, 400, nullptr, nullptr,
                            services_.instance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frmDavodAveduze::WindowProc));

  alertWindow_ = nullptr;
  tray_ = std::make_unique<tray::Win32Tray>(services_.instance, window_, services_.values,
                                            services_.settings);
  alertWindow_ = std::make_unique<frmBlockedPopup>(services_.instance, tray_->Images());
  tray::TrayLinks links;
  links.setBlocking = [this](bool armed) {
    if (services_.setBlocking) {
      services_.setBlocking(armed);
    } else {
      SetBlocking(armed);
    }
  };
  links.applyBlockingState = [this] { ApplyBlockingState(); };
  links.isAllowKeyDown = [this] { return IsAllowKeyDown(services_.values, services_.keys); };
  links.isFlashing = [this] { return flash_.IsFlashing(); };
  links.flashStep = [this] { flash_.FlashStep(); };
  links.openLastPopup = [this] { history_.OpenLastPopup(); };
  links.historyHasEntries = [this] { return history_.CommandsEnabled(); };
  links.alertWindow = alertWindow_.get();
  tray_->Icon().SetLinks(std::move(links));
}

frmDavodAveduze::~frmDavodAveduze() {
  Form_Unload();
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

void frmDavodAveduze::Form_Load() {
  auto& values = services_.values;
  auto& settings = services_.settings;

  // The internal browser, hidden; its start location is cancelled by its own event handling before
  // the positioner gets its starting toolbar below.
  wb1_ = std::make_unique<WebBrowserHost>(window_, browserEvents_);

  // The history list with its first column as wide as the list.
  historyView_ = std::make_unique<HistoryListView>(window_, history_);
  history_.SetObserver(historyView_.get());
  Layout();

  m_Positioner.SetToolbarVisible(true);
  protected_.Load();
  RestoreHotKeys(values, settings);
  values.sSoundPath = GetAppSetting(settings.Store(), setting::SSoundPath.name,
                                    GetShortPath(values.sInfoPath + std::wstring(*setting::SSoundPath.defaultValue)));
  history_.EnableHistoryCommands(false);

  // "Block NS 6 and Higher" starts unchecked: a stored check clicks it, which stores it again and
  // applies the blocking state once more.
  if (settings.CheckState(setting::ChkNetscapeNavigator) != 0) {
    settings.Save(setting::ChkNetscapeNavigator, settings.CheckState(setting::ChkNetscapeNavigator));
    ApplyBlockingState();
  }

  values.gBlockingArmed = true;
  ApplyBlockingState();

  tray_->Icon().AddTrayIcon();
  tray_->Icon().SetTrayIcon(tray::keys::ScopeOn);
  SetWindowTextW(window_, std::wstring(app::kTitle).c_str());
}

void frmDavodAveduze::EnablePopTimer() { SetTimer(window_, kPopTimerId, kPopTimerInterval, nullptr); }

void frmDavodAveduze::PopTimer_Timer() {
  tray_->Icon().UpdateTrayOnTick([this] {
    watch_.RunPassOnTick();
    if (services_.keys.IsKeyDown(services_.values.gLastPopupHotKey)) OpenLastPopUpByHotkey();
  });
}

void frmDavodAveduze::OpenLastPopUpByHotkey() {
  history_.OpenLastPopup();
  RunPendingEvents();
}

void frmDavodAveduze::RunPendingEvents() { PumpPendingMessages(); }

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
  if (window_) KillTimer(window_, kPopTimerId);
  watch_.StopInstantBlocking();  // instant blocking
  if (tray_) tray_->Icon().RemoveIcon();
  wb1_.reset();
}

void frmDavodAveduze::Layout() {
  if (!historyView_) return;
  RECT client{};
  GetClientRect(window_, &client);
  historyView_->Layout(client);
}

LRESULT CALLBACK frmDavodAveduze::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<frmDavodAveduze*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT frmDavodAveduze::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kPopTimerId) {
        PopTimer_Timer();
        return 0;
      }
      break;
    case WM_CLOSE:
      // The close box never ends the program: the window goes back to the tray.
      ShowWindow(window_, SW_HIDE);
      return 0;
    case WM_SIZE:
      Layout();
      break;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) Form_Unload();
      return 0;
    case WM_DESTROY:
      Form_Unload();
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace dav
