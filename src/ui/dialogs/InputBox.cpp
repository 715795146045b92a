#include "ui/dialogs/InputBox.h"

#include "ui/ControlIds.h"

namespace dav::ui {

InputBox::InputBox(ErrorReporter* errors, std::wstring_view prompt, std::wstring_view title)
    : DialogBase(errors, L"InputBox"), prompt_(prompt), title_(title) {}

std::wstring InputBox::Ask(HINSTANCE instance, HWND owner) {
  answer_.clear();
  RunModal(instance, IDD_InputBox, owner);
  return answer_;
}

bool InputBox::OnInitDialog() {
  SetWindowTextW(Handle(), title_.c_str());
  SetDlgItemTextW(Handle(), IDC_lblPrompt, prompt_.c_str());
  SetFocus(Item(IDC_txtInput));
  return false;  // the focus is set
}

bool InputBox::OnCommand(int id, int code, HWND control) {
  if (id == IDOK) {
    const int length = GetWindowTextLengthW(Item(IDC_txtInput));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetDlgItemTextW(Handle(), IDC_txtInput, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    answer_ = std::move(text);
    Close(IDOK);
    return true;
  }
  if (id == IDCANCEL) {
    answer_.clear();
    Close(IDCANCEL);
    return true;
  }
  return false;
}

}  // namespace dav::ui
