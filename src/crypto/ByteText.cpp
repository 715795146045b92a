#include "crypto/ByteText.h"

#include <windows.h>

namespace dav {

unsigned ByteTextCodePage(unsigned ansiCodePage) {
  CPINFO info{};
  if (GetCPInfo(ansiCodePage, &info) && info.MaxCharSize == 1) return ansiCodePage;
  return kFixedByteTextCodePage;
}

std::wstring BytesToText(std::span<const std::uint8_t> bytes) {
  return BytesToText(bytes, ByteTextCodePage(GetACP()));
}

std::vector<std::uint8_t> TextToBytes(std::wstring_view text) {
  return TextToBytes(text, ByteTextCodePage(GetACP()));
}

std::wstring BytesToText(std::span<const std::uint8_t> bytes, unsigned codePage) {
  if (bytes.empty()) return {};
  const auto* source = reinterpret_cast<const char*>(bytes.data());
  const int sourceLength = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, source, sourceLength, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, source, sourceLength, text.data(), length);
  return text;
}

std::vector<std::uint8_t> TextToBytes(std::wstring_view text, unsigned codePage) {
  if (text.empty()) return {};
  const int sourceLength = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(codePage, 0, text.data(), sourceLength, nullptr, 0, nullptr, nullptr);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  WideCharToMultiByte(codePage, 0, text.data(), sourceLength, reinterpret_cast<char*>(bytes.data()),
                      length, nullptr, nullptr);
  return bytes;
}

}  // namespace dav
