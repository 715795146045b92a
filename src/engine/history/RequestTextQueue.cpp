#include "engine/history/RequestTextQueue.h"

#include <algorithm>
#include <bit>

namespace dav {

bool RequestTextQueue::Fits(std::size_t length) const {
  if (used_ == 0) return length <= size_;
  if (wrapped_) return length <= head_ - tail_;
  return length <= size_ - tail_ || length <= head_;
}

std::optional<RequestTextQueue::Relocation> RequestTextQueue::GrowFor(std::size_t length) {
  if (size_ >= capacity_) return std::nullopt;
  const std::size_t wanted = std::max({kFirstBlock, 2 * size_, std::bit_ceil(used_ + length)});
  const std::size_t size = std::min(capacity_, wanted);
  auto block = std::make_unique_for_overwrite<wchar_t[]>(size);
  const Relocation moved{head_, wrapped_ ? end_ : tail_};
  if (used_ > 0) {
    wchar_t* at = std::copy(block_.get() + head_, block_.get() + moved.oldEnd, block.get());
    if (wrapped_) std::copy(block_.get(), block_.get() + tail_, at);
  }
  block_ = std::move(block);
  size_ = size;
  head_ = 0;
  tail_ = used_;
  wrapped_ = false;
  return moved;
}

std::size_t RequestTextQueue::Push(std::wstring_view first, std::wstring_view second) {
  const std::size_t length = first.size() + second.size();
  if (used_ == 0) head_ = tail_ = 0;
  if (!wrapped_ && length > size_ - tail_) {  // no room after the newest: on at the block's start
    end_ = tail_;
    tail_ = 0;
    wrapped_ = true;
  }
  const std::size_t offset = tail_;
  std::copy(second.begin(), second.end(), std::copy(first.begin(), first.end(), block_.get() + offset));
  tail_ += length;
  used_ += length;
  return offset;
}

void RequestTextQueue::PopOldest(std::size_t length) {
  head_ += length;
  used_ -= length;
  if (wrapped_ && head_ == end_) {
    head_ = 0;
    wrapped_ = false;
  }
  if (used_ == 0) {
    head_ = tail_ = end_ = 0;
    wrapped_ = false;
  }
}

void RequestTextQueue::Clear() {
  block_.reset();
  size_ = head_ = tail_ = end_ = used_ = 0;
  wrapped_ = false;
}

}  // namespace dav
