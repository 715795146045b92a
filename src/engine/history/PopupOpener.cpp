#include "engine/history/PopupOpener.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/Text.h"
#include "settings/AppInfo.h"

namespace dav {

PopupOpener::PopupOpener(InternetExplorerLauncher& internetExplorer, Shell& shell, Prompts& prompts)
    : internetExplorer_(internetExplorer), shell_(shell), prompts_(prompts) {}

bool IsWebAddress(std::wstring_view url) {
  static constexpr std::array<std::wstring_view, 3> kSchemes = {L"http://", L"https://", L"ftp://"};
  for (const auto scheme : kSchemes) {
    if (url.size() >= scheme.size() && EqualsNoCase(url.substr(0, scheme.size()), scheme)) return true;
  }
  return false;
}

bool PopupOpener::OpenSite(const PopupRequest& request) {
  const bool internetExplorer = request.browser == kInternetExplorerKind;
  if (!internetExplorer && request.browser != kNetscapeKind) return false;
  // Both kinds open web addresses only: the shell would start a program or open a local file that
  // an address names, and a browser handed post data and headers with a file or script address
  // would run it with them.
  if (!IsWebAddress(request.url)) {
    prompts_.Ask(L"This pop up was not opened, because its address is not a web address "
                 L"(http, https or ftp):\n\n" + request.url,
                 app::kTitle, PromptButtons::Ok, PromptIcon::Exclamation);
    return false;
  }
  return internetExplorer ? OpenInInternetExplorer(request) : shell_.Open(request.url);
}

bool PopupOpener::OpenRecord(const PopupRecord& record) {
  if (record.addressCut) {
    ShowCutAddress(record.url);
    return false;
  }
  PopupRequest request;
  try {
    request = RequestOf(record);
  } catch (const RuntimeError& error) {
    ShowFailure(record.url, error);
    return false;
  }
  if (record.postDataDropped) {
    // What is left of given-up post data and headers (nothing, in the history's records) is not sent.
    request.postData.clear();
    request.headers.clear();
  }
  return OpenSite(request);
}

namespace {
void QuitHiddenBrowser(InternetExplorerApp* browser) {
  if (!browser) return;
  try {
    browser->Quit();
  } catch (const RuntimeError&) {
  }
}
}  // namespace

bool PopupOpener::OpenInInternetExplorer(const PopupRequest& request) {
  std::unique_ptr<InternetExplorerApp> browser;
  try {
    browser = internetExplorer_.CreateInternetExplorer();
    browser->Navigate2(request.url, request.flags, L"", request.postData, request.headers);
  } catch (const RuntimeError& error) {
    QuitHiddenBrowser(browser.get());
    ShowFailure(request.url, error);
    return false;
  }

  std::wstring windowProblem;  // the first refusal of a call that only shapes the window
  const auto shape = [&](auto&& call) {
    try {
      call();
    } catch (const AutomationError& error) {
      if (!error.NotImplemented() && windowProblem.empty()) windowProblem = error.Description();
    } catch (const RuntimeError& error) {
      if (windowProblem.empty()) windowProblem = error.Description();
    }
  };
  // Zero and negative values leave the browser its own choice.
  if (request.height > 0) shape([&] { browser->SetHeight(request.height); });
  if (request.width > 0) shape([&] { browser->SetWidth(request.width); });
  if (request.top > 0) shape([&] { browser->SetTop(request.top); });
  if (request.left > 0) shape([&] { browser->SetLeft(request.left); });
  shape([&] { browser->SetStatusBar(request.statusBar); });
  shape([&] { browser->SetMenuBar(request.menuBar); });
  shape([&] { browser->SetToolBar(request.toolBar); });

  try {
    browser->SetVisible(true);
  } catch (const RuntimeError& error) {
    QuitHiddenBrowser(browser.get());
    ShowFailure(request.url, error);
    return false;
  }
  shape([&] { browser->BringToTop(); });
  if (!windowProblem.empty()) ShowPartialOpening(request.url, windowProblem);
  return true;
}

void PopupOpener::ShowFailure(std::wstring_view url, const RuntimeError& error) {
  prompts_.Ask(L"This pop up could not be opened:\n\n" + std::wstring(url) + L"\n\n" +
                   error.Description(),
               app::kTitle, PromptButtons::Ok, PromptIcon::Exclamation);
}

void PopupOpener::ShowCutAddress(std::wstring_view url) {
  constexpr std::size_t kShown = 200;
  const std::wstring beginning(url.substr(0, std::min(url.size(), kShown)));
  prompts_.Ask(L"This pop up was not opened, because its address was longer than the history "
               L"keeps and only its beginning was kept:\n\n" + beginning + L"...",
               app::kTitle, PromptButtons::Ok, PromptIcon::Exclamation);
}

void PopupOpener::ShowPartialOpening(std::wstring_view url, std::wstring_view problem) {
  prompts_.Ask(L"This pop up was opened, but Internet Explorer did not take all of its window "
               L"settings:\n\n" + std::wstring(url) + L"\n\n" + std::wstring(problem),
               app::kTitle, PromptButtons::Ok, PromptIcon::Exclamation);
}

}  // namespace dav
