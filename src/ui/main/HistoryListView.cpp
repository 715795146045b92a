#include "ui/main/HistoryListView.h"

#include <commctrl.h>

#include <array>
#include <string>

namespace dav {

namespace {

constexpr std::array<const wchar_t*, 12> kColumnHeadings = {
    L"URL",    L"Flags", L"FrameName", L"PostData",  L"Headers", L"Height",
    L"Width",  L"Left",  L"Top",       L"StatusBar", L"MenuBar", L"ToolBar"};

void SetSubItem(HWND list, int item, int subItem, const std::wstring& text) {
  LVITEMW cell{};
  cell.iSubItem = subItem;
  cell.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
}

// The font the system uses for message boxes, which dialogs use for their controls.
HFONT CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

HistoryListView::~HistoryListView() {
  if (font_) DeleteObject(font_);
}

HistoryListView::HistoryListView(HWND parent, const PopupHistory& history) : history_(history) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(kListId), instance, nullptr);
  counter_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(kCounterId), instance, nullptr);
  font_ = CreateMessageFont();
  if (font_) {
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(counter_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  for (int column = 0; column < static_cast<int>(kColumnHeadings.size()); ++column) {
    LVCOLUMNW heading{};
    heading.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    heading.pszText = const_cast<wchar_t*>(kColumnHeadings[column]);
    heading.cx = 100;
    heading.iSubItem = column;
    SendMessageW(list_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&heading));
  }
  CounterCaptionChanged(history.CounterCaption());
}

void HistoryListView::Layout(const RECT& client) {
  const int counterHeight = 20;
  const int width = client.right - client.left;
  const int listHeight = client.bottom - client.top - counterHeight - 8;
  MoveWindow(list_, client.left + 8, client.top + 8, width - 16, listHeight - 8, TRUE);
  MoveWindow(counter_, client.left + 8, client.bottom - counterHeight - 4, width - 16, counterHeight,
             TRUE);
  // Only the address is meant to be seen: the first column fills the list's visible width, so
  // the other columns lie beyond it.
  RECT listClient{};
  GetClientRect(list_, &listClient);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, listClient.right - listClient.left);
}

void HistoryListView::EntryAdded(std::size_t index) {
  const PopupRecord& entry = history_.Entries().at(index);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = static_cast<int>(index);
  item.pszText = const_cast<wchar_t*>(entry.url.c_str());
  const int row = static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return;
  const std::array<const std::wstring*, 11> cells = {
      &entry.flags,  &entry.frameName, &entry.postData, &entry.headers,
      &entry.height, &entry.width,     &entry.left,     &entry.top,
      &entry.statusBar, &entry.menuBar, &entry.toolBar};
  for (int sub = 0; sub < static_cast<int>(cells.size()); ++sub) SetSubItem(list_, row, sub + 1, *cells[sub]);
  SendMessageW(list_, LVM_ENSUREVISIBLE, row, FALSE);
}

void HistoryListView::HistoryCleared() { SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0); }

void HistoryListView::CounterCaptionChanged(std::wstring_view caption) {
  SetWindowTextW(counter_, std::wstring(caption).c_str());
}

}  // namespace dav
