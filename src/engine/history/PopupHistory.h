#pragma once
// The history of blocked pop-ups: its entries (every field as text, most recent last), the counter
// caption "Pop Ups Killed: n", and the enabled state of the three history commands ("Open
// Highlighted Popup", "Open Last Pop Up" and "&Clear"), which change together. The main window's
// list view, label and commands show this state; they learn of changes through HistoryObserver.
// The history keeps every entry, but of each only what HistoryLimits allows: a cut address or
// post data and headers that were given up are marked on the entry.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/history/HistoryLimits.h"
#include "engine/history/PackedRecord.h"
#include "engine/history/PopupOpener.h"
#include "engine/history/PopupRecord.h"
#include "engine/history/RequestTextQueue.h"

namespace dav {

inline constexpr std::wstring_view kPopUpsKilledLabel = L"Pop Ups Killed: ";

class HistoryObserver {
 public:
  virtual ~HistoryObserver() = default;
  // A new last entry: add it to the list and scroll it into view.
  virtual void EntryAdded(std::size_t index) = 0;
  // Entries first to last (inclusive) gave up their post data and headers: show them again.
  virtual void EntriesChanged(std::size_t first, std::size_t last) = 0;
  virtual void HistoryCleared() = 0;
  virtual void CommandsEnabled(bool bEnable) = 0;
  virtual void CounterCaptionChanged(std::wstring_view caption) = 0;
};

class PopupHistory final : public BlockedPopupSink {
 public:
  // popUpWasBlocked: the alerts (sound and flash) for every blocked pop-up.
  PopupHistory(PopupOpener& opener, std::function<void()> popUpWasBlocked, HistoryLimits limits = {});

  void SetObserver(HistoryObserver* observer) { observer_ = observer; }

  // An accelerated Netscape kill: announced, not recorded, not counted.
  void PopUpWasBlocked() override;
  // Appends the entry, announces it, enables the commands and counts it; every step is tried even
  // when an earlier one failed. The entry keeps what the limits allow: its post data and headers
  // when they fit one entry's share, after the oldest entries gave up theirs as far as needed.
  void AddPopupToList(const PopupRecord& popup) override;

  // Removes every entry, resets the counter and disables the commands.
  void Clear();
  void EnableHistoryCommands(bool bEnable);

  // Reopen an entry; false when nothing was opened. Nothing happens with an empty history or
  // without a selected entry; the history itself never changes.
  bool OpenPopupFromItem(std::size_t index);
  bool OpenHighlightedPopup(std::optional<std::size_t> selectedIndex);
  bool OpenLastPopup();
  // True while a reopen runs, its message box included.
  bool IsReopening() const { return reopening_; }

  std::size_t Count() const { return entries_.size(); }
  // One field of an entry, as the list shows it; empty for an index beyond the history.
  std::wstring_view Field(std::size_t index, PopupField field) const;
  // What an entry did not keep (false for an index beyond the history).
  bool AddressCut(std::size_t index) const { return index < entries_.size() && entries_[index].AddressCut(); }
  bool PostDataDropped(std::size_t index) const {
    return index < entries_.size() && entries_[index].PostDataDropped();
  }
  // The characters of post data and headers all entries hold together.
  std::size_t RequestCharacters() const { return requests_.Used(); }
  const HistoryLimits& Limits() const { return limits_; }
  // A copy of one entry (index below Count()), and of all of them.
  PopupRecord Entry(std::size_t index) const;
  std::vector<PopupRecord> Entries() const;
  const std::wstring& CounterCaption() const { return counterCaption_; }
  bool CommandsEnabled() const { return commandsEnabled_; }

 private:
  void CountEntry();
  // Grows the queue of post data and headers as far as the total allows, then gives up the post
  // data and headers of the oldest entries that hold some until `needed` more characters fit.
  void MakeRoomForRequestData(std::size_t needed);

  PopupOpener& opener_;
  std::function<void()> popUpWasBlocked_;
  HistoryObserver* observer_ = nullptr;
  HistoryLimits limits_;
  RequestTextQueue requests_;         // the entries' post data and headers, oldest first
  std::deque<PackedRecord> entries_;  // grows without moving what it holds
  std::size_t oldestHolding_ = 0;      // no entry before this one holds post data or headers
  std::wstring counterCaption_;
  bool commandsEnabled_ = false;
  bool reopening_ = false;
};

}  // namespace dav
