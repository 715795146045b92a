#include "ui/diagnostics/DebugWindow.h"

#include <utility>

#include "helperlink/registration/DebugInfo.h"
#include "ui/ControlIds.h"
#include "ui/base/ListBoxExtent.h"

namespace dav::ui {

namespace {

// A step of "Refresh All" whose failure is skipped.
template <typename Step>
void IgnoringErrors(Step step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

frmDebug::frmDebug(DebugWindowServices services)
    : DialogBase(&services.errors, L"frmDebug"),
      services_(std::move(services)),
      commands_(HelperCommandServices{services_.registry, prompts_, services_.shell, services_.errors,
                                      services_.title, services_.programFolder, services_.systemFolder,
                                      services_.writeTextFile}) {}

frmDebug::~frmDebug() = default;

void frmDebug::Show() {
  if (!IsOpen()) CreateModeless(services_.instance, IDD_frmDebug, services_.owner);
  if (!IsOpen()) return;
  prompts_.SetOwner(Handle());
  RefreshAll();
  IgnoringErrors([&] { SetText(IDC_lblConnectionCount, std::to_wstring(services_.sources.connectionCount())); });
  ShowWindow(Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(Handle());
  BringWindowToTop(Handle());
}

void frmDebug::OnDpiChanged(UINT, UINT) {
  // The lists' font changed size with the DPI; so did their lines.
  FitListBoxExtent(Item(IDC_lstConnections));
  FitListBoxExtent(Item(IDC_lstBHOs));
}

bool frmDebug::OnInitDialog() {
  prompts_.SetOwner(Handle());
  return true;
}

void frmDebug::SetText(int id, const std::wstring& text) { SetDlgItemTextW(Handle(), id, text.c_str()); }

std::wstring frmDebug::ControlText(int id) const {
  const HWND control = Item(id);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void frmDebug::RefreshAll() {
  if (!IsOpen()) return;
  const auto& sources = services_.sources;
  IgnoringErrors([&] { SetText(IDC_lblBlockingPopups, BlockingOnText(sources.blockingArmed())); });
  std::size_t count = 0;
  IgnoringErrors([&] {
    count = sources.connectionCount();
    SetText(IDC_lblConnectionCount, ConnectionsText(count));
  });
  IgnoringErrors([&] {
    if (count > 0) SetText(IDC_lblIfaceBlockingOn, IfaceBlockingOnText(sources.firstConnectionBlocking()));
  });
  IgnoringErrors([&] {
    const HWND list = Item(IDC_lstConnections);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const auto& owner : sources.connectionOwners()) {
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(owner.c_str()));
    }
    FitListBoxExtent(list);
  });
  IgnoringErrors([&] {
    const auto exists = [this](std::wstring_view path) { return services_.shell.FileExists(path); };
    const std::wstring helpers = GetBHOString(services_.registry, exists);
    SetText(IDC_txtDebug, DebugReport(sources.debugString(), HelperStatusLines(services_.registry), helpers));
  });
  // The helper lists of both views: a failure here ends the refresh, unreported.
  try {
    const HWND list = Item(IDC_lstBHOs);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    FitListBoxExtent(list);
    const auto helpers = services_.registry.ListedHelpers();
    if (helpers.empty()) {
      SetText(IDC_txtclassName, std::wstring(kNoHelpersFound));
      return;
    }
    for (const auto& helper : helpers) {
      const std::wstring text = ListedHelperText(helper);
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    FitListBoxExtent(list);
  } catch (...) {
  }
}

std::wstring frmDebug::SelectedHelper() const {
  const HWND list = Item(IDC_lstBHOs);
  const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return {};
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
  return text;
}

void frmDebug::SelectHelper() {
  const auto helper = ParseListedHelper(SelectedHelper());
  if (!helper) return;
  SetText(IDC_txtclassName, services_.registry.getBHOClassName(helper->classId, helper->view));
  SetText(IDC_txtBHOPath, services_.registry.GetHelperLocation(helper->classId, helper->view));
  const std::wstring path = ControlText(IDC_txtBHOPath);
  SetText(IDC_lblExists, TrueFalseText(!path.empty() && services_.shell.FileExists(path)));
}

void frmDebug::cmdDeleteBHO_Click() {
  const std::wstring id = SelectedHelper();
  if (id.empty()) return;
  commands_.DeleteHelper(id);
  RefreshAll();
}

void frmDebug::cmdCheckRegistration_Click() { commands_.FixRegistration(); }

void frmDebug::cmdCreateDebugFile_Click() { commands_.CreateDebugFile(ControlText(IDC_txtDebug)); }

bool frmDebug::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDCANCEL:
      Close();
      return true;
    case IDC_cmdRefresh:
      RefreshAll();
      return true;
    case IDC_lstBHOs:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) SelectHelper();
      return true;
    case IDC_cmdDeleteBHO:
      cmdDeleteBHO_Click();
      return true;
    case IDC_cmdCheckRegistration:
      cmdCheckRegistration_Click();
      return true;
    case IDC_cmdCreateDebugFile:
      cmdCreateDebugFile_Click();
      return true;
    case IDC_cmdLaunchSysInfo:
      if (services_.sources.launchSystemInfo) services_.sources.launchSystemInfo();
      return true;
    default:
      return false;
  }
}

}  // namespace dav::ui
