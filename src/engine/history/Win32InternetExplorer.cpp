#include "engine/history/Win32InternetExplorer.h"

#include <windows.h>
#include <objbase.h>
#include <exdisp.h>
#include <oleauto.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/AnsiText.h"

namespace dav {

namespace {

[[noreturn]] void ThrowAutomationError(HRESULT hr, const wchar_t* call) {
  wchar_t text[96];
  std::swprintf(text, 96, L"Automation error 0x%08lX in %ls", static_cast<unsigned long>(hr), call);
  throw AutomationError(static_cast<std::int32_t>(hr), text);
}

void Check(HRESULT hr, const wchar_t* call) {
  if (FAILED(hr)) ThrowAutomationError(hr, call);
}

// A VARIANT that clears itself.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  // Empty text stays VT_EMPTY: "nothing" for the browser.
  void SetText(std::wstring_view text) {
    if (text.empty()) return;
    value_.vt = VT_BSTR;
    value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  void SetLong(std::int32_t number) {
    value_.vt = VT_I4;
    value_.lVal = number;
  }
  // Post data travels as a byte array.
  void SetBytes(std::wstring_view text) {
    if (text.empty()) return;
    const std::string bytes = WideToAnsi(text);
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array) ThrowAutomationError(E_OUTOFMEMORY, L"Navigate2");
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
    value_.vt = VT_ARRAY | VT_UI1;
    value_.parray = array;
  }
  VARIANT* get() { return &value_; }

 private:
  VARIANT value_;
};

VARIANT_BOOL AsVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

class Win32InternetExplorerApp final : public InternetExplorerApp {
 public:
  explicit Win32InternetExplorerApp(IWebBrowser2* browser) : browser_(browser) {}
  ~Win32InternetExplorerApp() override { browser_->Release(); }
  Win32InternetExplorerApp(const Win32InternetExplorerApp&) = delete;
  Win32InternetExplorerApp& operator=(const Win32InternetExplorerApp&) = delete;

  void Navigate2(std::wstring_view url, std::int32_t flags, std::wstring_view targetFrame,
                 std::wstring_view postData, std::wstring_view headers) override {
    Variant address, flagsValue, frame, post, extraHeaders;
    address.get()->vt = VT_BSTR;
    address.get()->bstrVal = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
    flagsValue.SetLong(flags);
    frame.SetText(targetFrame);
    post.SetBytes(postData);
    extraHeaders.SetText(headers);
    Check(browser_->Navigate2(address.get(), flagsValue.get(), frame.get(), post.get(),
                              extraHeaders.get()),
          L"Navigate2");
  }
  void SetHeight(std::int32_t height) override { Check(browser_->put_Height(height), L"Height"); }
  void SetWidth(std::int32_t width) override { Check(browser_->put_Width(width), L"Width"); }
  void SetTop(std::int32_t top) override { Check(browser_->put_Top(top), L"Top"); }
  void SetLeft(std::int32_t left) override { Check(browser_->put_Left(left), L"Left"); }
  void SetStatusBar(bool shown) override {
    Check(browser_->put_StatusBar(AsVariantBool(shown)), L"StatusBar");
  }
  void SetMenuBar(bool shown) override {
    Check(browser_->put_MenuBar(AsVariantBool(shown)), L"MenuBar");
  }
  void SetToolBar(bool shown) override {
    Check(browser_->put_ToolBar(AsVariantBool(shown)), L"ToolBar");
  }
  void SetVisible(bool visible) override {
    Check(browser_->put_Visible(AsVariantBool(visible)), L"Visible");
  }
  void BringToTop() override {
    SHANDLE_PTR handle = 0;
    Check(browser_->get_HWND(&handle), L"HWND");
    BringWindowToTop(reinterpret_cast<HWND>(handle));
  }
  void Quit() override { Check(browser_->Quit(), L"Quit"); }

 private:
  IWebBrowser2* browser_;
};

}  // namespace

std::unique_ptr<InternetExplorerApp> Win32InternetExplorerLauncher::CreateInternetExplorer() {
  IWebBrowser2* browser = nullptr;
  Check(CoCreateInstance(CLSID_InternetExplorer, nullptr, CLSCTX_LOCAL_SERVER, IID_IWebBrowser2,
                         reinterpret_cast<void**>(&browser)),
        L"CreateObject InternetExplorer.Application");
  return std::make_unique<Win32InternetExplorerApp>(browser);
}

}  // namespace dav
