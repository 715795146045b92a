#include "ui/main/HistoryListView.h"

#include <array>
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

// The pictures of the two browser kinds, in image list order.
enum BrowserPicture { kInternetExplorerPicture = 0, kNetscapePicture = 1 };

void SetSubItem(HWND list, int item, int subItem, const std::wstring& text) {
  LVITEMW cell{};
  cell.iSubItem = subItem;
  cell.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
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

void HistoryListView::EntryAdded(std::size_t index) {
  const PopupRecord& entry = history_.Entries().at(index);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = static_cast<int>(index);
  item.pszText = const_cast<wchar_t*>(entry.url.c_str());
  item.iImage = entry.browser == L"NN" ? kNetscapePicture : kInternetExplorerPicture;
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

void HistoryListView::CommandsEnabled(bool bEnable) { EnableWindow(clear_, bEnable ? TRUE : FALSE); }

void HistoryListView::CounterCaptionChanged(std::wstring_view caption) {
  SetWindowTextW(counter_, std::wstring(caption).c_str());
}

}  // namespace dav
