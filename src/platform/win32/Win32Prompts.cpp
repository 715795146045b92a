#include "platform/win32/Win32Platform.h"

#include <string>

namespace dav {

namespace {
UINT ButtonsStyle(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok: return MB_OK;
    case PromptButtons::OkCancel: return MB_OKCANCEL;
    case PromptButtons::YesNo: return MB_YESNO;
    case PromptButtons::YesNoCancel: return MB_YESNOCANCEL;
  }
  return MB_OK;
}

UINT IconStyle(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::None: return 0;
    case PromptIcon::Information: return MB_ICONINFORMATION;
    case PromptIcon::Exclamation: return MB_ICONEXCLAMATION;
    case PromptIcon::Critical: return MB_ICONERROR;
    case PromptIcon::Question: return MB_ICONQUESTION;
  }
  return 0;
}
}  // namespace

PromptAnswer Win32Prompts::Ask(std::wstring_view text, std::wstring_view caption,
                               PromptButtons buttons, PromptIcon icon) {
  const std::wstring message(text);
  const std::wstring title(caption);
  switch (MessageBoxW(owner_, message.c_str(), title.c_str(),
                      ButtonsStyle(buttons) | IconStyle(icon) | MB_SETFOREGROUND)) {
    case IDYES: return PromptAnswer::Yes;
    case IDNO: return PromptAnswer::No;
    case IDCANCEL: return PromptAnswer::Cancel;
    default: return PromptAnswer::Ok;
  }
}

}  // namespace dav
