#pragma once
// One history entry as the history keeps it for a long run: its thirteen fields one after another
// in a single block of text of exactly their size, with the end of each field. A user who leaves
// the program running for weeks collects thousands of entries; kept as thirteen strings each, an
// entry costs several times its text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/history/PopupRecord.h"

namespace dav {

// The fields of a history entry, the address and the list's sub-items 1 to 11 in column order
// (the address is column 0, so a sub-item n is the field Url + n), then the browser kind.
enum class PopupField : std::uint8_t {
  Url,
  Flags,
  FrameName,
  PostData,
  Headers,
  Height,
  Width,
  Left,
  Top,
  StatusBar,
  MenuBar,
  ToolBar,
  Browser,
};
inline constexpr std::size_t kPopupFieldCount = 13;

class PackedRecord {
 public:
  explicit PackedRecord(const PopupRecord& record);
  PackedRecord(const PackedRecord& other);
  PackedRecord& operator=(const PackedRecord& other);
  PackedRecord(PackedRecord&&) noexcept = default;
  PackedRecord& operator=(PackedRecord&&) noexcept = default;

  std::wstring_view Field(PopupField field) const;
  PopupRecord Unpack() const;

 private:
  std::size_t Length() const { return ends_.back(); }

  std::unique_ptr<wchar_t[]> text_;
  std::array<std::uint32_t, kPopupFieldCount> ends_{};
};

}  // namespace dav
