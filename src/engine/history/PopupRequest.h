#pragma once
// A pop-up as it was requested, with typed values: what the internal browser hands over and what
// reopening needs. The history keeps the same values as text (PopupRecord).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/history/PopupRecord.h"

namespace dav {

// Browser kinds: the key of a history entry's picture as well.
inline constexpr std::wstring_view kInternetExplorerKind = L"IE";
inline constexpr std::wstring_view kNetscapeKind = L"NN";

struct PopupRequest {
  std::wstring browser;  // kInternetExplorerKind or kNetscapeKind
  std::wstring url;
  std::int32_t flags = 0;  // the navigation's flags
  std::wstring frameName;  // kept in the history, never used when reopening
  std::wstring postData;   // ANSI bytes as text, as the navigation carried them
  std::wstring headers;
  std::int32_t height = 0;  // 0 or less: the browser chooses
  std::int32_t width = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  bool statusBar = true;
  bool menuBar = true;
  bool toolBar = true;
};

// Every value as text: numbers in decimal, truth values "True" or "False". The texts are moved
// over from the request (a pop-up's post data can be large).
PopupRecord RecordOf(PopupRequest request);

// What reopening a history entry uses: everything but the frame name, which is left empty.
// Throws RuntimeError (Type mismatch, Overflow) when a number or truth value cannot be read back.
PopupRequest RequestOf(const PopupRecord& record);

// The entry of a Netscape pop-up caught with its address: flags and geometry 0, every bar shown.
PopupRecord NetscapeRecord(std::wstring url);

}  // namespace dav
