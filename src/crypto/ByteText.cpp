#include "crypto/ByteText.h"

#include <windows.h>

namespace dav {

std::wstring BytesToText(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  const auto* source = reinterpret_cast<const char*>(bytes.data());
  const int sourceLength = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, source, sourceLength, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, source, sourceLength, text.data(), length);
  return text;
}

std::vector<std::uint8_t> TextToBytes(std::wstring_view text) {
  if (text.empty()) return {};
  const int sourceLength = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), sourceLength, nullptr, 0, nullptr, nullptr);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_ACP, 0, text.data(), sourceLength, reinterpret_cast<char*>(bytes.data()),
                      length, nullptr, nullptr);
  return bytes;
}

}  // namespace dav
