#pragma once
// A modal question for one line of text: a prompt, an edit box with an empty default, OK and
// Cancel. Cancel (Escape, the close box) gives the empty text.
#include <windows.h>

#include <string>
#include <string_view>

#include "ui/base/DialogBase.h"

namespace dav::ui {

class InputBox final : public DialogBase {
 public:
  InputBox(ErrorReporter* errors, std::wstring_view prompt, std::wstring_view title);

  // Asks over `owner` and returns what was typed, or the empty text for Cancel.
  std::wstring Ask(HINSTANCE instance, HWND owner);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  std::wstring prompt_;
  std::wstring title_;
  std::wstring answer_;
};

}  // namespace dav::ui
