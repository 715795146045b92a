#include "browserhelper/BrowserHook.h"

#include <exdispid.h>
#include <oleauto.h>

#include <fstream>
#include <iterator>

#include "browserhelper/PageFilter.h"
#include "platform/win32/ModuleFileName.h"
#include "platform/win32/Win32Platform.h"
#include "settings/RegistrySettingsStore.h"

namespace dav::hook {

namespace {

// The list file as text: UTF-8 (the usual form of such lists), else the system's code page.
// Larger files than any real list are not read.
std::wstring ReadListText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string bytes;
  constexpr std::size_t kLargest = 16u << 20;
  bytes.resize(kLargest + 1);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  if (bytes.empty() || bytes.size() > kLargest) return {};
  UINT codePage = CP_UTF8;
  int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (length <= 0) {
    codePage = CP_ACP;
    length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  }
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
  return text;
}

std::wstring Hex(std::uintptr_t value) {
  wchar_t text[32];
  swprintf(text, 32, L"0x%08llX", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

// The browser's DWebBrowserEvents2, delivered on the browser's thread.
class BrowserEvents final : public DispatchSink<IDispatch>, private ModuleObject {
 public:
  explicit BrowserEvents(BrowserHook* owner) : owner_(owner) {}
  void Forget() { owner_ = nullptr; }

  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (!owner_ || !params) return S_OK;
    try {
      switch (member) {
        case DISPID_NEWWINDOW3:
          owner_->OnNewWindow3(params);
          break;
        case DISPID_DOCUMENTCOMPLETE:
          owner_->OnDocumentComplete(params);
          break;
        default:
          break;
      }
    } catch (...) {
      // The browser's window goes on as if the helper were not there.
    }
    return S_OK;
  }

 private:
  void* InterfaceFor(REFIID iid) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) return static_cast<IDispatch*>(this);
    return nullptr;
  }
  BrowserHook* owner_;
};

std::wstring HelperDataFolder() {
  const std::wstring path = ModuleFileName(ModuleAt(reinterpret_cast<const void*>(&HelperDataFolder)));
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"Files\\";
}

BrowserHook::BrowserHook(DWORD boundMs, ConnectorFactory connectors)
    : boundMs_(boundMs), connectors_(std::move(connectors)) {}

BrowserHook::~BrowserHook() { Detach(); }

void* BrowserHook::InterfaceFor(REFIID iid) {
  if (iid == IID_IUnknown || iid == IID_IObjectWithSite) return static_cast<IObjectWithSite*>(this);
  return nullptr;
}

STDMETHODIMP BrowserHook::SetSite(IUnknown* site) {
  try {
    Detach();
    if (!site) return S_OK;
    if (FAILED(site->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_)))) {
      browser_ = nullptr;
      return E_INVALIDARG;
    }
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
      IConnectionPoint* point = nullptr;
      if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
        events_ = new BrowserEvents(this);
        if (FAILED(point->Advise(events_, &cookie_))) cookie_ = 0;
        point->Release();
      }
      container->Release();
    }
    SHANDLE_PTR window = 0;
    browser_->get_HWND(&window);
    const std::wstring owner = L"Internet Explorer, process " + std::to_wstring(GetCurrentProcessId()) + L", window " +
                               Hex(static_cast<std::uintptr_t>(window));
    link_ = std::make_unique<ProgramLink>(owner, std::make_shared<Win32KeyState>(), boundMs_, connectors_());
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

STDMETHODIMP BrowserHook::GetSite(REFIID iid, void** site) {
  if (!site) return E_POINTER;
  *site = nullptr;
  if (!browser_) return E_FAIL;
  return browser_->QueryInterface(iid, site);
}

void BrowserHook::Detach() {
  if (browser_ && cookie_) {
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(browser_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
      IConnectionPoint* point = nullptr;
      if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
        point->Unadvise(cookie_);
        point->Release();
      }
      container->Release();
    }
  }
  cookie_ = 0;
  if (events_) {
    events_->Forget();
    events_->Release();
    events_ = nullptr;
  }
  // Unregisters the object in the program (within the bound) and lets it go.
  link_.reset();
  if (browser_) browser_->Release();
  browser_ = nullptr;
}

void BrowserHook::OnNewWindow3(DISPPARAMS* params) {
  // NewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl): the arguments arrive last first.
  if (params->cArgs != 5) return;
  VARIANT& target = params->rgvarg[4];
  if (target.vt != (VT_BYREF | VT_DISPATCH) || !target.ppdispVal || *target.ppdispVal) return;
  NewWindowRequest request;
  VARIANT flags;
  VariantInit(&flags);
  if (SUCCEEDED(VariantChangeType(&flags, &params->rgvarg[2], 0, VT_UI4))) request.flags = flags.ulVal;
  if (params->rgvarg[0].vt == VT_BSTR && params->rgvarg[0].bstrVal) {
    request.address.assign(params->rgvarg[0].bstrVal, SysStringLen(params->rgvarg[0].bstrVal));
  }
  if (!link_) return;
  const RegistrySettingsStore settings;
  const ProgramLink::Answer answer = link_->Decide(request, ReadNewWindowSettings(settings), GetTickCount());
  // Only a stopped window comes with the internal browser; the browser takes our reference.
  if (answer.internalBrowser) *target.ppdispVal = answer.internalBrowser;
}

const AdPatternList& BrowserHook::Patterns() {
  const std::filesystem::path file = HelperDataFolder() + kPatternFileName;
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file, error);
  const bool seen = !error;
  if (!patterns_ || seen != patternsFileSeen_ || (seen && time != patternsFileTime_)) {
    auto patterns = std::make_unique<AdPatternList>();
    patterns->Add(BuiltInAdPatterns());
    if (seen) patterns->Add(ReadListText(file));
    patterns_ = std::move(patterns);
    patternsFileSeen_ = seen;
    patternsFileTime_ = time;
  }
  return *patterns_;
}

void BrowserHook::OnDocumentComplete(DISPPARAMS* params) {
  // DocumentComplete(pDisp, URL): pDisp is the browser of the page or of the frame.
  if (params->cArgs < 2) return;
  const VARIANT& frame = params->rgvarg[1];
  if (frame.vt != VT_DISPATCH || !frame.pdispVal) return;
  const RegistrySettingsStore store;
  const AdFilterSettings settings = ReadAdFilterSettings(store);
  if (settings.adTypes == 3 && !settings.showWebBugs) return;
  IWebBrowser2* browser = nullptr;
  if (FAILED(frame.pdispVal->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser)))) return;
  IDispatch* document = nullptr;
  if (SUCCEEDED(browser->get_Document(&document)) && document) {
    std::wstring page;
    BSTR address = nullptr;
    if (SUCCEEDED(browser->get_LocationURL(&address)) && address) page.assign(address, SysStringLen(address));
    SysFreeString(address);
    FilterDocument(document, page, settings, Patterns());
    document->Release();
  }
  browser->Release();
}

}  // namespace dav::hook
