#include "engine/history/PackedRecord.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace dav {

namespace {

// The record's fields in PopupField order.
std::array<const std::wstring*, kPopupFieldCount> FieldsOf(const PopupRecord& r) {
  return {&r.url,    &r.flags,     &r.frameName, &r.postData, &r.headers,
          &r.height, &r.width,     &r.left,      &r.top,      &r.statusBar,
          &r.menuBar, &r.toolBar,  &r.browser};
}

std::array<std::wstring*, kPopupFieldCount> FieldsOf(PopupRecord& r) {
  return {&r.url,    &r.flags,     &r.frameName, &r.postData, &r.headers,
          &r.height, &r.width,     &r.left,      &r.top,      &r.statusBar,
          &r.menuBar, &r.toolBar,  &r.browser};
}

bool IsRequestData(std::size_t index) {
  return index == static_cast<std::size_t>(PopupField::PostData) ||
         index == static_cast<std::size_t>(PopupField::Headers);
}

}  // namespace

PackedRecord::PackedRecord(const PopupRecord& record, Keep keep) {
  const auto fields = FieldsOf(record);
  std::array<std::wstring_view, kPopupFieldCount> kept;
  std::size_t length = 0;
  for (std::size_t i = 0; i < kPopupFieldCount; ++i) {
    const std::wstring_view field = *fields[i];
    kept[i] = IsRequestData(i) ? std::wstring_view{} : field.substr(0, std::min(field.size(), keep.fieldCharacters));
    length += kept[i].size();
    if (length > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("history entry too long");
    ends_[i] = static_cast<std::uint32_t>(length);
  }
  text_ = std::make_unique_for_overwrite<wchar_t[]>(std::max<std::size_t>(length, 1));
  wchar_t* at = text_.get();
  for (const std::wstring_view field : kept) at = std::copy(field.begin(), field.end(), at);

  if (record.addressCut || kept[0].size() < record.url.size()) marks_ |= kAddressCut;
  if (record.postDataDropped || (!keep.requestData && (!record.postData.empty() || !record.headers.empty()))) {
    marks_ |= kPostDataDropped;
  }
}

PackedRecord::PackedRecord(const PackedRecord& other)
    : text_(std::make_unique_for_overwrite<wchar_t[]>(std::max<std::size_t>(other.Length(), 1))),
      ends_(other.ends_),
      requestAt_(other.requestAt_),
      postData_(other.postData_),
      headers_(other.headers_),
      marks_(other.marks_) {
  std::copy(other.text_.get(), other.text_.get() + other.Length(), text_.get());
}

PackedRecord& PackedRecord::operator=(const PackedRecord& other) {
  if (this != &other) *this = PackedRecord(other);
  return *this;
}

std::wstring_view PackedRecord::Field(PopupField field, const RequestTextQueue& requests) const {
  const auto index = static_cast<std::size_t>(field);
  if (index >= kPopupFieldCount) return {};
  if (field == PopupField::PostData) return postData_ ? requests.Text(requestAt_, postData_) : std::wstring_view{};
  if (field == PopupField::Headers) return headers_ ? requests.Text(requestAt_ + postData_, headers_) : std::wstring_view{};
  const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return {text_.get() + begin, ends_[index] - begin};
}

void PackedRecord::KeepRequestData(std::size_t offset, std::size_t postData, std::size_t headers) {
  requestAt_ = offset;
  postData_ = static_cast<std::uint32_t>(postData);
  headers_ = static_cast<std::uint32_t>(headers);
}

void PackedRecord::MoveRequestData(const RequestTextQueue::Relocation& moved) {
  if (RequestCharacters() > 0) requestAt_ = moved(requestAt_);
}

void PackedRecord::DropRequestData() {
  if (RequestCharacters() == 0) return;
  requestAt_ = 0;
  postData_ = headers_ = 0;
  marks_ |= kPostDataDropped;
}

PopupRecord PackedRecord::Unpack(const RequestTextQueue& requests) const {
  PopupRecord record;
  const auto fields = FieldsOf(record);
  for (std::size_t i = 0; i < kPopupFieldCount; ++i) {
    *fields[i] = std::wstring(Field(static_cast<PopupField>(i), requests));
  }
  record.addressCut = AddressCut();
  record.postDataDropped = PostDataDropped();
  return record;
}

}  // namespace dav
