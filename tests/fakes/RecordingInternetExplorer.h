#pragma once
// An Internet Explorer that writes down every automation call, in order, as text; any call can be
// made to fail by its name ("Create", "Navigate2", "Height", ..., "BringToTop", "Quit"), either
// refused (failing) or not offered by the browser at all (notOffered: E_NOTIMPL).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/history/InternetExplorerApp.h"
#include "platform/Text.h"

namespace dav::testing {

class RecordingInternetExplorer final : public InternetExplorerLauncher {
 public:
  std::unique_ptr<InternetExplorerApp> CreateInternetExplorer() override {
    Call(L"Create");
    return std::make_unique<App>(*this);
  }

  std::vector<std::wstring> calls;
  std::set<std::wstring> failing;
  std::set<std::wstring> notOffered;
  // Runs at every call, after it was written down (a test's hook into the middle of a reopen).
  std::function<void(const std::wstring&)> onCall;

 private:
  void Call(const std::wstring& name, const std::wstring& detail = {}) {
    calls.push_back(detail.empty() ? name : name + L"=" + detail);
    if (onCall) onCall(name);
    if (failing.count(name)) throw AutomationError(-2147467259, L"Automation error in " + name);
    if (notOffered.count(name)) throw AutomationError(kAutomationNotImplemented, L"Not implemented: " + name);
  }

  class App final : public InternetExplorerApp {
   public:
    explicit App(RecordingInternetExplorer& owner) : owner_(owner) {}
    void Navigate2(std::wstring_view url, std::int32_t flags, std::wstring_view targetFrame,
                   std::wstring_view postData, std::wstring_view headers) override {
      owner_.Call(L"Navigate2", std::wstring(url) + L"|" + DecimalText(flags) + L"|" +
                                    std::wstring(targetFrame) + L"|" + std::wstring(postData) +
                                    L"|" + std::wstring(headers));
    }
    void SetHeight(std::int32_t v) override { owner_.Call(L"Height", DecimalText(v)); }
    void SetWidth(std::int32_t v) override { owner_.Call(L"Width", DecimalText(v)); }
    void SetTop(std::int32_t v) override { owner_.Call(L"Top", DecimalText(v)); }
    void SetLeft(std::int32_t v) override { owner_.Call(L"Left", DecimalText(v)); }
    void SetStatusBar(bool v) override { owner_.Call(L"StatusBar", Truth(v)); }
    void SetMenuBar(bool v) override { owner_.Call(L"MenuBar", Truth(v)); }
    void SetToolBar(bool v) override { owner_.Call(L"ToolBar", Truth(v)); }
    void SetVisible(bool v) override { owner_.Call(L"Visible", Truth(v)); }
    void BringToTop() override { owner_.Call(L"BringToTop"); }
    void Quit() override { owner_.Call(L"Quit"); }

   private:
    static std::wstring Truth(bool v) { return v ? L"True" : L"False"; }
    RecordingInternetExplorer& owner_;
  };
};

}  // namespace dav::testing
