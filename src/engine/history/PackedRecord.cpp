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

}  // namespace

PackedRecord::PackedRecord(const PopupRecord& record) {
  const auto fields = FieldsOf(record);
  std::size_t length = 0;
  for (std::size_t i = 0; i < kPopupFieldCount; ++i) {
    length += fields[i]->size();
    if (length > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("history entry too long");
    ends_[i] = static_cast<std::uint32_t>(length);
  }
  text_ = std::make_unique_for_overwrite<wchar_t[]>(std::max<std::size_t>(length, 1));
  wchar_t* at = text_.get();
  for (const std::wstring* field : fields) at = std::copy(field->begin(), field->end(), at);
}

PackedRecord::PackedRecord(const PackedRecord& other)
    : text_(std::make_unique_for_overwrite<wchar_t[]>(std::max<std::size_t>(other.Length(), 1))),
      ends_(other.ends_) {
  std::copy(other.text_.get(), other.text_.get() + other.Length(), text_.get());
}

PackedRecord& PackedRecord::operator=(const PackedRecord& other) {
  if (this != &other) *this = PackedRecord(other);
  return *this;
}

std::wstring_view PackedRecord::Field(PopupField field) const {
  const auto index = static_cast<std::size_t>(field);
  if (index >= kPopupFieldCount) return {};
  const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
  return {text_.get() + begin, ends_[index] - begin};
}

PopupRecord PackedRecord::Unpack() const {
  PopupRecord record;
  const auto fields = FieldsOf(record);
  for (std::size_t i = 0; i < kPopupFieldCount; ++i) {
    *fields[i] = std::wstring(Field(static_cast<PopupField>(i)));
  }
  return record;
}

}  // namespace dav
