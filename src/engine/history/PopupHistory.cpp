#include "engine/history/PopupHistory.h"

#include <cstdint>
#include <exception>
#include <limits>

#include "engine/history/ExtractNumber.h"
#include "platform/Text.h"

namespace dav {

namespace {
// One step of a routine that goes on whatever happens in it.
template <typename Step>
void TryStep(Step&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}
}  // namespace

PopupHistory::PopupHistory(PopupOpener& opener, std::function<void()> popUpWasBlocked, HistoryLimits limits)
    : opener_(opener),
      popUpWasBlocked_(std::move(popUpWasBlocked)),
      limits_(limits),
      requests_(limits.requestCharactersInTotal),
      counterCaption_(std::wstring(kPopUpsKilledLabel) + L"0") {}

void PopupHistory::PopUpWasBlocked() {
  if (popUpWasBlocked_) popUpWasBlocked_();
}

void PopupHistory::AddPopupToList(const PopupRecord& popup) {
  TryStep([&] {
    const std::size_t request = popup.postData.size() + popup.headers.size();
    const bool keepRequest = request > 0 && request <= limits_.requestCharactersPerEntry &&
                             request <= limits_.requestCharactersInTotal &&
                             request <= std::numeric_limits<std::uint32_t>::max();
    if (keepRequest) MakeRoomForRequestData(request);
    entries_.emplace_back(popup, PackedRecord::Keep{limits_.fieldCharacters, keepRequest});
    if (keepRequest) {
      entries_.back().KeepRequestData(requests_.Push(popup.postData, popup.headers), popup.postData.size(),
                                      popup.headers.size());
    }
    if (observer_) observer_->EntryAdded(entries_.size() - 1);
  });
  TryStep([&] { PopUpWasBlocked(); });
  TryStep([&] { EnableHistoryCommands(true); });
  TryStep([&] { CountEntry(); });
}

std::wstring_view PopupHistory::Field(std::size_t index, PopupField field) const {
  return index < entries_.size() ? entries_[index].Field(field, requests_) : std::wstring_view{};
}

PopupRecord PopupHistory::Entry(std::size_t index) const { return entries_.at(index).Unpack(requests_); }

std::vector<PopupRecord> PopupHistory::Entries() const {
  std::vector<PopupRecord> all;
  all.reserve(entries_.size());
  for (const PackedRecord& entry : entries_) all.push_back(entry.Unpack(requests_));
  return all;
}

void PopupHistory::MakeRoomForRequestData(std::size_t needed) {
  if (!requests_.Fits(needed)) {
    if (const auto moved = requests_.GrowFor(needed)) {
      for (std::size_t i = oldestHolding_; i < entries_.size(); ++i) entries_[i].MoveRequestData(*moved);
    }
  }
  const std::size_t first = oldestHolding_;
  bool changed = false;
  while (!requests_.Fits(needed) && oldestHolding_ < entries_.size()) {
    PackedRecord& oldest = entries_[oldestHolding_];
    const std::size_t held = oldest.RequestCharacters();
    if (held > 0) {
      oldest.DropRequestData();
      requests_.PopOldest(held);
      changed = true;
    }
    ++oldestHolding_;
  }
  if (changed && observer_) {
    TryStep([&] { observer_->EntriesChanged(first, oldestHolding_ - 1); });
  }
}

void PopupHistory::CountEntry() {
  const double count = ExtractNumber(counterCaption_, false) + 1;
  counterCaption_ = std::wstring(kPopUpsKilledLabel) + DecimalText(static_cast<std::int64_t>(count));
  if (observer_) observer_->CounterCaptionChanged(counterCaption_);
}

void PopupHistory::Clear() {
  entries_.clear();
  requests_.Clear();
  oldestHolding_ = 0;
  TryStep([&] {
    if (observer_) observer_->HistoryCleared();
  });
  counterCaption_ = std::wstring(kPopUpsKilledLabel) + L"0";
  TryStep([&] {
    if (observer_) observer_->CounterCaptionChanged(counterCaption_);
  });
  TryStep([&] { EnableHistoryCommands(false); });
}

void PopupHistory::EnableHistoryCommands(bool bEnable) {
  commandsEnabled_ = bEnable;
  if (observer_) observer_->CommandsEnabled(bEnable);
}

bool PopupHistory::OpenPopupFromItem(std::size_t index) {
  // Opening waits on the browser and may show a message, both of which let other commands run:
  // a reopen asked for meanwhile (a timer's hotkey, the tray menu) is dropped.
  if (reopening_ || index >= entries_.size()) return false;
  // A copy: the history may change meanwhile.
  const PopupRecord entry = entries_[index].Unpack(requests_);
  struct ReopenScope {
    bool& flag;
    explicit ReopenScope(bool& f) : flag(f) { flag = true; }
    ~ReopenScope() { flag = false; }
  } scope(reopening_);
  return opener_.OpenRecord(entry);
}

bool PopupHistory::OpenHighlightedPopup(std::optional<std::size_t> selectedIndex) {
  return selectedIndex && OpenPopupFromItem(*selectedIndex);
}

bool PopupHistory::OpenLastPopup() {
  return !entries_.empty() && OpenPopupFromItem(entries_.size() - 1);
}

}  // namespace dav
