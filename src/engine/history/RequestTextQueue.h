#pragma once
// The post data and headers the history's entries keep, all in one block of text: each entry's
// placed after the previous one's and given up oldest first, so the block is a queue that wraps
// round. A page that posts large forms into new windows then only moves the queue along. Kept in a
// block of their own each, such texts were made and freed for every pop-up, and the small blocks
// made between them (the entries, the list's rows) settled in the holes they left: the heap grew
// by several kilobytes a pop-up long after what the entries held had stopped growing.
// The block starts small and doubles as needed, up to the total the history allows.
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace dav {

class RequestTextQueue {
 public:
  // Where a text that was in the queue before it grew is now.
  struct Relocation {
    std::size_t oldHead;
    std::size_t oldEnd;  // the end of the older part of the text when the queue had wrapped round
    std::size_t operator()(std::size_t offset) const {
      return offset >= oldHead ? offset - oldHead : offset + (oldEnd - oldHead);
    }
  };

  // capacity: the most characters the block ever has.
  explicit RequestTextQueue(std::size_t capacity) : capacity_(capacity) {}

  // True when `length` more characters fit together in the block as it is.
  bool Fits(std::size_t length) const;
  // Makes the block larger, if it may grow, so that `length` more characters fit, and moves what it
  // holds to its start; nullopt when it did not grow (offsets stay as they were).
  std::optional<Relocation> GrowFor(std::size_t length);
  // Puts `first` and `second` one after the other at the end; the offset of `first`. Only when
  // Fits(first.size() + second.size()), and never for nothing (the two not both empty).
  std::size_t Push(std::wstring_view first, std::wstring_view second);
  // Gives up the oldest `length` characters: the oldest text pushed, whole.
  void PopOldest(std::size_t length);
  // Frees the block.
  void Clear();

  std::wstring_view Text(std::size_t offset, std::size_t length) const { return {block_.get() + offset, length}; }
  std::size_t Used() const { return used_; }
  std::size_t BlockSize() const { return size_; }

 private:
  static constexpr std::size_t kFirstBlock = 64 * 1024;

  std::size_t capacity_;
  std::unique_ptr<wchar_t[]> block_;
  std::size_t size_ = 0;
  // What is held: [head_, tail_), or, wrapped round, [head_, end_) and then [0, tail_).
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  std::size_t end_ = 0;
  bool wrapped_ = false;
  std::size_t used_ = 0;
};

}  // namespace dav
