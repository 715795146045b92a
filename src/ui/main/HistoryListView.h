#pragma once
// The main window's view of the pop-up history on the "Pop Up History" page: the list LVPopups
// (the address in the first column, the other fields in sub-items 1 to 11, the browser kind's
// picture per row), the counter label lblPopUpsKilled and the "&Clear" button, which follows the
// history commands' enabled state. The list holds no rows of its own (LVS_OWNERDATA): it knows
// how many entries there are and asks for the text and picture of the rows it shows, so an entry
// is kept once, in the history. An entry that did not keep all of itself says so in its address
// column, ahead of the address (where the column shows it however long the address):
// "[address cut] " when only the address's beginning was kept, "[post data not kept] " when its
// post data and headers were given up; its "PostData" and "Headers" columns then read "[not kept]".
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string_view>

#include "engine/history/PopupHistory.h"

namespace dav {

class HistoryListView final : public HistoryObserver {
 public:
  // page: the dialog that holds the list, the counter and the button (ui/ControlIds.h).
  HistoryListView(HWND page, const PopupHistory& history);
  ~HistoryListView() override;
  HistoryListView(const HistoryListView&) = delete;
  HistoryListView& operator=(const HistoryListView&) = delete;

  void EntryAdded(std::size_t index) override;
  void EntriesChanged(std::size_t first, std::size_t last) override;
  void HistoryCleared() override;
  void CommandsEnabled(bool bEnable) override;
  void CounterCaptionChanged(std::wstring_view caption) override;

  // The rows' pictures at the list's DPI (after the load and after a DPI change).
  void RebuildPictures();
  // The first column as wide as the list's visible area, so that the other columns lie beyond it
  // (after the load and after a DPI change).
  void FitFirstColumn();
  // The list's questions to its page (WM_NOTIFY): a row's text and picture, and the row a typed
  // prefix leads to. False for any other notification.
  bool OnNotify(const NMHDR& header, LRESULT& result) const;
  // The selected row, if any.
  std::optional<std::size_t> SelectedIndex() const;
  HWND List() const { return list_; }
  HWND Counter() const { return counter_; }

 private:
  void FillRow(LVITEMW& item) const;
  int FindRow(const NMLVFINDITEMW& find) const;

  const PopupHistory& history_;
  HWND list_;
  HWND counter_;
  HWND clear_;
  HIMAGELIST pictures_ = nullptr;
};

}  // namespace dav
