#include "platform/win32/AnsiText.h"

#include <windows.h>

namespace dav {

std::string WideToAnsi(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

std::wstring AnsiToWide(std::string_view text) {
  if (text.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
  return out;
}

bool AnsiCanHold(std::wstring_view text) {
  if (text.empty()) return true;
  // Converting back is the test that works for every code page, UTF-8 included (where the
  // default-character flag cannot be asked for).
  const int length = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int size = WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr,
                                       utf8 ? nullptr : &usedDefault);
  if (size <= 0 || usedDefault) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.data(), length, bytes.data(), size, nullptr,
                      utf8 ? nullptr : &usedDefault);
  return !usedDefault && AnsiToWide(bytes) == text;
}

}  // namespace dav
