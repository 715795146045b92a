#pragma once
// The main window's view of the pop-up history: the list LVPopups (the address in the first
// column, the other fields in sub-items 1 to 11) and the counter label lblPopUpsKilled.
#include <windows.h>

#include "engine/history/PopupHistory.h"

namespace dav {

class HistoryListView final : public HistoryObserver {
 public:
  static constexpr int kListId = 1001;
  static constexpr int kCounterId = 1002;

  HistoryListView(HWND parent, const PopupHistory& history);
  ~HistoryListView() override;
  HistoryListView(const HistoryListView&) = delete;
  HistoryListView& operator=(const HistoryListView&) = delete;

  void EntryAdded(std::size_t index) override;
  void HistoryCleared() override;
  void CommandsEnabled(bool bEnable) override {}
  void CounterCaptionChanged(std::wstring_view caption) override;

  // Places the list above the counter in the given client rectangle.
  void Layout(const RECT& client);
  HWND List() const { return list_; }
  HWND Counter() const { return counter_; }

 private:
  const PopupHistory& history_;
  HWND list_;
  HWND counter_;
  HFONT font_;
};

}  // namespace dav
