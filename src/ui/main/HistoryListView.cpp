#include "ui/main/HistoryListView.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "ui/ControlIds.h"
#include "ui/base/Dpi.h"
#include "ui/tray/TrayResourceIds.h"

namespace dav {

namespace {

constexpr std::array<const wchar_t*, 12> kColumnHeadings = {
    L"URL",    L"Flags", L"FrameName", L"PostData",  L"Headers", L"Height",
    L"Width",  L"Left",  L"Top",       L"StatusBar", L"MenuBar", L"ToolBar"};
constexpr int kColumnWidth = 100;  // at 96 DPI

// What a row shows of an entry that did not keep all of itself.
constexpr std::wstring_view kAddressCutMark = L"[address cut] ";
constexpr std::wstring_view kPostDataDroppedMark = L"[post data not kept] ";
constexpr std::wstring_view kNotKept = L"[not kept]";

// The pictures of the two browser kinds, in image list order.
enum BrowserPicture { kInternetExplorerPicture = 0, kNetscapePicture = 1 };

// The list's own text buffer gets as much of `mark` and then `text` as fits, always ended.
void CopyText(std::wstring_view mark, std::wstring_view text, wchar_t* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return;
  std::size_t room = static_cast<std::size_t>(capacity) - 1;
  const std::size_t marked = std::min(mark.size(), room);
  wchar_t* at = std::copy_n(mark.data(), marked, buffer);
  room -= marked;
  at = std::copy_n(text.data(), std::min(text.size(), room), at);
  *at = L'\0';
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() &&
         CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                              static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

HIMAGELIST BrowserPictures(HWND list) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(list, GWLP_HINSTANCE));
  const int size = ui::SmallIconSizeFor(list);
  HIMAGELIST pictures = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 2, 0);
  for (int id : {IDI_TRAY_SCOPEON, IDI_TRAY_POPUP}) {
    const HICON icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    ImageList_AddIcon(pictures, icon);
    if (icon) DestroyIcon(icon);
  }
  return pictures;
}

}  // namespace

HistoryListView::HistoryListView(HWND page, const PopupHistory& history)
    : history_(history),
      list_(GetDlgItem(page, IDC_LVPopups)),
      counter_(GetDlgItem(page, IDC_lblPopUpsKilled)),
      clear_(GetDlgItem(page, IDC_cmdClear)) {
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  RebuildPictures();
  const int width = ui::ScaleFor(list_, kColumnWidth);
  for (int column = 0; column < static_cast<int>(kColumnHeadings.size()); ++column) {
    LVCOLUMNW heading{};
    heading.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    heading.pszText = const_cast<wchar_t*>(kColumnHeadings[column]);
    heading.cx = width;
    heading.iSubItem = column;
    SendMessageW(list_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&heading));
  }
  FitFirstColumn();
  CounterCaptionChanged(history.CounterCaption());
  CommandsEnabled(history.CommandsEnabled());
}

HistoryListView::~HistoryListView() {
  if (IsWindow(list_)) SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  if (pictures_) ImageList_Destroy(pictures_);
}

void HistoryListView::RebuildPictures() {
  const HIMAGELIST previous = pictures_;
  pictures_ = BrowserPictures(list_);
  SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(pictures_));
  if (previous) ImageList_Destroy(previous);
}

void HistoryListView::FitFirstColumn() {
  RECT listClient{};
  GetClientRect(list_, &listClient);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, listClient.right - listClient.left);
}

std::optional<std::size_t> HistoryListView::SelectedIndex() const {
  const int selected = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (selected < 0) return std::nullopt;
  return static_cast<std::size_t>(selected);
}

void HistoryListView::EntriesChanged(std::size_t first, std::size_t last) {
  const std::size_t count = history_.Count();
  if (first >= count || first > last) return;
  const std::size_t end = std::min({last, count - 1, static_cast<std::size_t>(INT_MAX)});
  SendMessageW(list_, LVM_REDRAWITEMS, first, end);
}

void HistoryListView::EntryAdded(std::size_t index) {
  // The list only learns the new number of rows; it asks for a row's cells when it shows it.
  const int count = static_cast<int>(std::min<std::size_t>(history_.Count(), INT_MAX));
  SendMessageW(list_, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  if (index < static_cast<std::size_t>(count)) SendMessageW(list_, LVM_ENSUREVISIBLE, index, FALSE);
}

bool HistoryListView::OnNotify(const NMHDR& header, LRESULT& result) const {
  if (header.hwndFrom != list_) return false;
  // The list hands over structures of its own to fill in.
  NMHDR& asked = const_cast<NMHDR&>(header);
  switch (header.code) {
    case LVN_GETDISPINFOW:
      FillRow(reinterpret_cast<NMLVDISPINFOW&>(asked).item);
      result = 0;
      return true;
    case LVN_ODFINDITEMW:
      result = FindRow(reinterpret_cast<NMLVFINDITEMW&>(asked));
      return true;
    default:
      return false;
  }
}

void HistoryListView::FillRow(LVITEMW& item) const {
  if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= history_.Count()) return;
  const auto index = static_cast<std::size_t>(item.iItem);
  if ((item.mask & LVIF_TEXT) && item.iSubItem >= 0 && item.iSubItem < static_cast<int>(kColumnHeadings.size())) {
    const auto field = static_cast<PopupField>(static_cast<int>(PopupField::Url) + item.iSubItem);
    const bool dropped = history_.PostDataDropped(index);
    std::wstring_view mark;
    if (field == PopupField::Url) {
      mark = history_.AddressCut(index) ? kAddressCutMark : dropped ? kPostDataDroppedMark : std::wstring_view{};
    } else if (dropped && (field == PopupField::PostData || field == PopupField::Headers)) {
      mark = kNotKept;
    }
    CopyText(mark, history_.Field(index, field), item.pszText, item.cchTextMax);
  }
  if (item.mask & LVIF_IMAGE) {
    item.iImage = history_.Field(index, PopupField::Browser) == L"NN" ? kNetscapePicture : kInternetExplorerPicture;
  }
}

// Typing in the list goes to the next row whose address starts with what was typed (or equals it,
// when the list asks for the whole text), from the row the list names, round to the top when the
// list asks for that.
int HistoryListView::FindRow(const NMLVFINDITEMW& find) const {
  if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || find.lvfi.psz == nullptr) return -1;
  const std::wstring_view typed = find.lvfi.psz;
  const bool partial = (find.lvfi.flags & LVFI_PARTIAL) != 0;
  const std::size_t count = history_.Count();
  const std::size_t start = find.iStart > 0 && static_cast<std::size_t>(find.iStart) < count ? find.iStart : 0;
  const std::size_t rows = (find.lvfi.flags & LVFI_WRAP) ? count : count - start;
  for (std::size_t step = 0; step < rows; ++step) {
    const std::size_t row = (start + step) % count;
    const std::wstring_view url = history_.Field(row, PopupField::Url);
    if ((partial || url.size() == typed.size()) && StartsWithNoCase(url, typed)) return static_cast<int>(row);
  }
  return -1;
}

void HistoryListView::HistoryCleared() { SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0); }

void HistoryListView::CommandsEnabled(bool bEnable) { EnableWindow(clear_, bEnable ? TRUE : FALSE); }

void HistoryListView::CounterCaptionChanged(std::wstring_view caption) {
  SetWindowTextW(counter_, std::wstring(caption).c_str());
}

}  // namespace dav
