// The history list on the program's own "Pop Up History" page: an entry that did not keep all of
// itself says so ahead of its address, where the list shows it however long the address is, and
// its post data and headers columns say they were not kept; a row that gives its post data up
// while it is listed shows the mark from then on.
#include "ui/main/HistoryListView.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/history/PopupRequest.h"
#include "fakes/FakeShell.h"
#include "fakes/RecordingInternetExplorer.h"
#include "fakes/ScriptedPrompts.h"
#include "ui/ControlIds.h"
#include "wine/WindowTestRoom.h"

namespace dav {
namespace {

// The page passes the list's questions to the view, as the main window does.
const HistoryListView* gView = nullptr;

INT_PTR CALLBACK PageProcedure(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || gView == nullptr) return FALSE;
  LRESULT result = 0;
  if (!gView->OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return FALSE;
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

PopupRecord Posted(std::wstring url, std::size_t postData) {
  PopupRequest request;
  request.browser = L"IE";
  request.url = std::move(url);
  request.postData = std::wstring(postData, L'p');
  request.headers = postData ? L"Content-Type: x" : L"";
  return RecordOf(request);
}

class HistoryListViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::PrepareForWindows(); }

  HistoryListViewTest() {
    // The page is a child window: a hidden window holds it, as the main window's tab does.
    parent_ = CreateWindowExW(0, L"STATIC", L"history page test", WS_OVERLAPPEDWINDOW, 0, 0, 520, 400, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    page_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_pageHistory), parent_,
                               &PageProcedure, 0);
    view_ = std::make_unique<HistoryListView>(page_, history_);
    history_.SetObserver(view_.get());
    gView = view_.get();
  }
  ~HistoryListViewTest() override {
    history_.SetObserver(nullptr);
    gView = nullptr;
    view_.reset();
    DestroyWindow(parent_);
  }

  std::wstring Cell(int row, int column) const {
    std::vector<wchar_t> text(260, L'#');
    LVITEMW request{};
    request.iSubItem = column;
    request.pszText = text.data();
    request.cchTextMax = static_cast<int>(text.size());
    const auto length = SendMessageW(view_->List(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&request));
    return std::wstring(request.pszText, static_cast<std::size_t>(length));
  }

  testing::RecordingInternetExplorer internetExplorer_;
  testing::FakeShell shell_;
  testing::ScriptedPrompts prompts_;
  PopupOpener opener_{internetExplorer_, shell_, prompts_};
  // Room for one entry's post data and headers at a time.
  PopupHistory history_{opener_, [] {}, HistoryLimits{2083, 100, 100}};
  HWND parent_ = nullptr;
  HWND page_ = nullptr;
  std::unique_ptr<HistoryListView> view_;
};

TEST_F(HistoryListViewTest, AnEntryThatWasCutIsMarkedAheadOfItsAddress) {
  ASSERT_NE(view_->List(), nullptr);
  const std::wstring longAddress = L"data:text/html," + std::wstring(5000, L'd');
  history_.AddPopupToList(Posted(L"http://first.example/form", 80));
  EXPECT_EQ(Cell(0, 0), L"http://first.example/form");
  EXPECT_EQ(Cell(0, 3), std::wstring(80, L'p'));

  history_.AddPopupToList(Posted(L"http://second.example/form", 50));  // the first gives its up
  history_.AddPopupToList(Posted(L"http://large.example/form", 101));  // never kept
  history_.AddPopupToList(Posted(longAddress, 0));
  history_.AddPopupToList(Posted(L"http://plain.example/", 0));
  ASSERT_EQ(SendMessageW(view_->List(), LVM_GETITEMCOUNT, 0, 0), 5);

  const struct {
    int row;
    std::wstring address, postData, headers;
  } rows[] = {
      {0, L"[post data not kept] http://first.example/form", L"[not kept]", L"[not kept]"},
      {1, L"http://second.example/form", std::wstring(50, L'p'), L"Content-Type: x"},
      {2, L"[post data not kept] http://large.example/form", L"[not kept]", L"[not kept]"},
      {3, (L"[address cut] " + longAddress).substr(0, 259), L"", L""},
      {4, L"http://plain.example/", L"", L""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Cell(row.row, 0), row.address) << "row " << row.row;
    EXPECT_EQ(Cell(row.row, 3), row.postData) << "row " << row.row;
    EXPECT_EQ(Cell(row.row, 4), row.headers) << "row " << row.row;
  }

  // Typing an address still finds the row by the address itself.
  LVFINDINFOW find{};
  find.flags = LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP;
  find.psz = L"http://large";
  EXPECT_EQ(SendMessageW(view_->List(), LVM_FINDITEMW, -1, reinterpret_cast<LPARAM>(&find)), 2);
}

}  // namespace
}  // namespace dav
