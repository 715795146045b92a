#pragma once
// One history entry as the history keeps it for a long run: its fields one after another in a
// single block of text of exactly their size, with the end of each field. A user who leaves the
// program running for weeks collects thousands of entries; kept as thirteen strings each, an entry
// costs several times its text. Post data and headers, the only fields that may be large, are kept
// apart, in the history's RequestTextQueue, and the entry knows where. What an entry keeps of a
// page's choosing is bounded (HistoryLimits): fields are cut to a length, post data and headers are
// kept whole or not at all, and an entry can give up its post data and headers later.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/history/PopupRecord.h"
#include "engine/history/RequestTextQueue.h"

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
  // What an entry keeps of its record.
  struct Keep {
    std::size_t fieldCharacters;  // of every field but post data and headers, the first this many
    bool requestData;             // post data and headers: whole (placed by KeepRequestData), or neither
  };

  // The record's fields but post data and headers, as `keep` says; a cut address and post data or
  // headers left out are marked (on top of the record's own marks).
  PackedRecord(const PopupRecord& record, Keep keep);
  PackedRecord(const PackedRecord& other);
  PackedRecord& operator=(const PackedRecord& other);
  PackedRecord(PackedRecord&&) noexcept = default;
  PackedRecord& operator=(PackedRecord&&) noexcept = default;

  // Post data and headers come from `requests`, where this entry's are.
  std::wstring_view Field(PopupField field, const RequestTextQueue& requests) const;
  PopupRecord Unpack(const RequestTextQueue& requests) const;

  bool AddressCut() const { return (marks_ & kAddressCut) != 0; }
  bool PostDataDropped() const { return (marks_ & kPostDataDropped) != 0; }
  // The characters of post data and headers this entry holds.
  std::size_t RequestCharacters() const { return std::size_t{postData_} + headers_; }

  // The entry's post data and headers, of the lengths given, are at `offset` in the queue (an entry
  // made to keep them).
  void KeepRequestData(std::size_t offset, std::size_t postData, std::size_t headers);
  // Their place changed as the queue grew.
  void MoveRequestData(const RequestTextQueue::Relocation& moved);
  // Gives up the post data and headers (marked when there were any); the rest stays. The caller
  // takes them out of the queue.
  void DropRequestData();

 private:
  static constexpr std::uint8_t kAddressCut = 1;
  static constexpr std::uint8_t kPostDataDropped = 2;

  std::size_t Length() const { return ends_.back(); }

  std::unique_ptr<wchar_t[]> text_;
  std::array<std::uint32_t, kPopupFieldCount> ends_{};  // post data and headers take none of text_
  std::size_t requestAt_ = 0;
  std::uint32_t postData_ = 0;
  std::uint32_t headers_ = 0;
  std::uint8_t marks_ = 0;
};

}  // namespace dav
