#pragma once
// Internet Explorer's automation object, as far as reopening a pop-up uses it: a new browser
// window, navigated, sized, placed, given its bars and shown.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/errors/RuntimeError.h"

namespace dav {

// The HRESULT of a property or method that the browser does not offer at all (E_NOTIMPL).
inline constexpr std::int32_t kAutomationNotImplemented = static_cast<std::int32_t>(0x80004001u);

// A call the browser refused, or a browser that could not be started. Number: the HRESULT.
class AutomationError : public RuntimeError {
 public:
  using RuntimeError::RuntimeError;
  bool NotImplemented() const { return Number() == kAutomationNotImplemented; }
};

class InternetExplorerApp {
 public:
  virtual ~InternetExplorerApp() = default;
  // Every call throws AutomationError when the browser refuses it.
  // Empty texts are passed as "nothing"; post data goes out as its ANSI bytes.
  virtual void Navigate2(std::wstring_view url, std::int32_t flags, std::wstring_view targetFrame,
                         std::wstring_view postData, std::wstring_view headers) = 0;
  virtual void SetHeight(std::int32_t height) = 0;
  virtual void SetWidth(std::int32_t width) = 0;
  virtual void SetTop(std::int32_t top) = 0;
  virtual void SetLeft(std::int32_t left) = 0;
  virtual void SetStatusBar(bool shown) = 0;
  virtual void SetMenuBar(bool shown) = 0;
  virtual void SetToolBar(bool shown) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Takes the browser's window handle and brings that window to the top.
  virtual void BringToTop() = 0;
  // Ends the browser (used only for a window that never became visible).
  virtual void Quit() = 0;
  // Releasing the object leaves the browser window open.
};

class InternetExplorerLauncher {
 public:
  virtual ~InternetExplorerLauncher() = default;
  // A new, hidden Internet Explorer. Throws AutomationError.
  virtual std::unique_ptr<InternetExplorerApp> CreateInternetExplorer() = 0;
};

}  // namespace dav
