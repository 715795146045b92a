// The pop-up history at scale, as a user who leaves the program running for weeks collects it:
// 10,000 entries added one by one through the history (PopupHistory::AddPopupToList: the record,
// the main window's list row through HistoryListView, the counter caption), in a hidden window as
// the program's main window is. Reports the time to add the 1st and the 10,000th entry (medians
// over the rounds; steadier: the medians of entries 1-100 and 9,901-10,000), their ratio, and the
// memory 10,000 entries take (the process's private bytes before and after) against the text the
// entries hold.
//   history_scale_bench.exe [ROUNDS]   (default 1)
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/history/PopupHistory.h"
#include "engine/history/PopupOpener.h"
#include "fakes/FakeShell.h"
#include "fakes/RecordingInternetExplorer.h"
#include "fakes/ScriptedPrompts.h"
#include "ui/ControlIds.h"
#include "ui/main/HistoryListView.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kBlock = 100;

dav::PopupRecord Entry(int number) {
  dav::PopupRecord record;
  record.browser = number % 2 ? L"NN" : L"IE";
  record.url = L"http://ads.example.com/campaign/offer.html?id=" + std::to_wstring(number) + L"&src=popup";
  record.flags = L"0";
  record.height = L"480";
  record.width = L"640";
  record.left = L"100";
  record.top = L"80";
  record.statusBar = L"True";
  record.menuBar = L"False";
  record.toolBar = L"True";
  return record;
}

std::size_t TextBytes(const dav::PopupRecord& r) {
  std::size_t characters = 0;
  for (const std::wstring* text : {&r.browser, &r.url, &r.frameName, &r.flags, &r.postData, &r.headers,
                                   &r.height, &r.width, &r.left, &r.top, &r.statusBar, &r.menuBar,
                                   &r.toolBar}) {
    characters += text->size();
  }
  return characters * sizeof(wchar_t);
}

// The process's committed private memory. Wine 8 leaves PrivateUsage at 0 and reports the same
// figure as PagefileUsage, as Windows does.
double PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  return static_cast<double>(counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

HWND MakeHiddenParent() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"HistoryScaleBench";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, L"HistoryScaleBench", L"history bench", WS_OVERLAPPEDWINDOW, 0, 0, 520, 400,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The main window's "Pop Up History" page, from the program's own dialog template; it passes the
// list's questions to the view, as the main window does.
const dav::HistoryListView* gView = nullptr;

INT_PTR CALLBACK PageProcedure(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || gView == nullptr) return FALSE;
  LRESULT result = 0;
  if (!gView->OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return FALSE;
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

HWND MakeHistoryPage(HWND parent) {
  return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_pageHistory), parent,
                            &PageProcedure, 0);
}

struct Round {
  std::vector<double> addMicroseconds;  // per entry, in order
  double privateBytesGrowth = 0;
  std::size_t textBytes = 0;
  bool listComplete = false;
};

Round RunRound(LARGE_INTEGER frequency) {
  Round round;
  round.addMicroseconds.reserve(kEntries);
  dav::testing::RecordingInternetExplorer internetExplorer;
  dav::testing::FakeShell shell;
  dav::testing::ScriptedPrompts prompts;
  dav::PopupOpener opener(internetExplorer, shell, prompts);
  std::vector<dav::PopupRecord> entries;
  entries.reserve(kEntries);
  for (int i = 1; i <= kEntries; ++i) {
    entries.push_back(Entry(i));
    round.textBytes += TextBytes(entries.back());
  }

  const HWND parent = MakeHiddenParent();
  const double before = PrivateBytes();
  {
    dav::PopupHistory history(opener, [] {});
    dav::HistoryListView view(MakeHistoryPage(parent), history);
    history.SetObserver(&view);
    gView = &view;
    view.FitFirstColumn();
    for (const dav::PopupRecord& entry : entries) {
      LARGE_INTEGER start{}, end{};
      QueryPerformanceCounter(&start);
      history.AddPopupToList(entry);
      QueryPerformanceCounter(&end);
      round.addMicroseconds.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                      static_cast<double>(frequency.QuadPart));
    }
    round.privateBytesGrowth = PrivateBytes() - before;
    round.listComplete = SendMessageW(view.List(), LVM_GETITEMCOUNT, 0, 0) == kEntries &&
                         history.CounterCaption() == L"Pop Ups Killed: " + std::to_wstring(kEntries);
    history.SetObserver(nullptr);
    gView = nullptr;
  }
  DestroyWindow(parent);
  return round;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 1;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);

  std::vector<double> first, last, firstBlock, lastBlock, growth;
  std::size_t textBytes = 0;
  for (int r = 0; r < rounds; ++r) {
    const Round round = RunRound(frequency);
    if (!round.listComplete) {
      std::fprintf(stderr, "history_scale_bench: the list or the counter did not reach %d\n", kEntries);
      return 1;
    }
    const auto& t = round.addMicroseconds;
    first.push_back(t.front());
    last.push_back(t.back());
    firstBlock.push_back(Median(std::vector<double>(t.begin(), t.begin() + kBlock)));
    lastBlock.push_back(Median(std::vector<double>(t.end() - kBlock, t.end())));
    growth.push_back(round.privateBytesGrowth);
    textBytes = round.textBytes;
  }

  std::printf("History at scale: %d entries added one by one (record, list row, counter), %d rounds\n",
              kEntries, rounds);
  std::printf("%-34s %12s\n", "", "us per add");
  std::printf("%-34s %12.1f\n", "1st entry", Median(first));
  std::printf("%-34s %12.1f\n", "10,000th entry", Median(last));
  std::printf("%-34s %12.1f\n", "entries 1-100 (median)", Median(firstBlock));
  std::printf("%-34s %12.1f\n", "entries 9,901-10,000 (median)", Median(lastBlock));
  std::printf("ratio 10,000th / 1st: %.2f; entries 9,901-10,000 / 1-100: %.2f\n",
              Median(last) / Median(first), Median(lastBlock) / Median(firstBlock));
  const double growthBytes = Median(growth);
  std::printf("memory of %d entries: %.1f MB private bytes (%.0f bytes per entry); their text: %.1f MB "
              "(ratio %.2f)\n",
              kEntries, growthBytes / 1048576.0, growthBytes / kEntries,
              static_cast<double>(textBytes) / 1048576.0, growthBytes / static_cast<double>(textBytes));
  return 0;
}
