#pragma once
// The messenger's ordered collection: members in insertion order at 1-based positions, each under
// a unique text key. A broadcast visits them from the last position to the first.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dav {

template <typename Member>
class KeyedMembers {
 public:
  struct Entry {
    std::wstring key;
    Member member;
  };

  // Appends `member` under `key`; false (nothing added) when the key is in use.
  bool Add(std::wstring key, Member member) {
    if (Find(key)) return false;
    entries_.push_back({std::move(key), std::move(member)});
    return true;
  }

  bool RemoveKey(std::wstring_view key) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.key == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }

  bool RemoveAt(std::size_t position) {
    if (position < 1 || position > entries_.size()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position - 1));
    return true;
  }

  const Member* At(std::size_t position) const {
    if (position < 1 || position > entries_.size()) return nullptr;
    return std::addressof(entries_[position - 1].member);
  }

  const Member* Find(std::wstring_view key) const {
    for (const auto& entry : entries_) {
      if (entry.key == key) return std::addressof(entry.member);
    }
    return nullptr;
  }

  std::size_t Count() const { return entries_.size(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  void ReplaceWith(std::vector<Entry> entries) { entries_ = std::move(entries); }

  // Calls send(member) from the last position to the first; the member being visited may remove
  // itself meanwhile. Stops at the first send that fails (returns false) and at a position that no
  // longer exists; the result tells whether every position was visited.
  template <typename Send>
  bool ForEachFromLast(Send send) const {
    for (std::size_t position = entries_.size(); position >= 1; --position) {
      if (position > entries_.size()) return false;
      Member member = entries_[position - 1].member;  // stays alive while its client is called
      if (!send(member)) return false;
    }
    return true;
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace dav
