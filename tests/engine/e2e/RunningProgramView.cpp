/*
 * Reads the program's main window from the test's own process. List and label queries go through
 * SendMessageTimeoutW, so a hung program yields nothing instead of blocking the test. Item text
 * goes through a RemoteBuffer allocated inside the program, using the handle opened in the
 * constructor. RunOneTick finds the program's message-only timer window by class and owning
 * process, posts a WM_TIMER and then a column-width change, and polls the list until the change
 * shows. Every query gives std::nullopt or false on failure.
 */
#include "RunningProgramView.h"

#include <commctrl.h>

#include <vector>

#include "FindControl.h"
#include "ui/ControlIds.h"

namespace dav::testing {

namespace {

// The blocking timer: timer 1 of the program's message-only timer window.
constexpr UINT_PTR kPopTimerId = 1;
// Class searched among message-only windows; PopTimerWindow also compares the owning process, so a
// window of another process is never picked.
constexpr wchar_t kPopTimerClass[] = L"DavOdAveduzeIntervalTimer";
constexpr int kMarkerColumn = 11;  // "ToolBar", beyond the list's visible width
constexpr ULONGLONG kTickTimeoutMs = 60000;
// Each sent message gives up after this long, or sooner when SMTO_ABORTIFHUNG finds the window
// hung.
constexpr UINT kAnswerTimeoutMs = 10000;
// A length of 2048 or more is refused by HistoryText, so at most 2047 characters come back.
constexpr int kTextCapacity = 2048;  // characters

// A null window, a timeout or a hung target all give std::nullopt, which callers pass on as
// failure.
std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR answer = 0;
  if (window == nullptr ||
      !SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer)) {
    return std::nullopt;
  }
  return static_cast<LRESULT>(answer);
}

// Memory committed in another process, freed with the object.
class RemoteBuffer {
 public:
  // With a null process handle no memory is allocated and Address() is null, which HistoryText
  // checks before using it.
  RemoteBuffer(HANDLE process, SIZE_T size)
      : process_(process),
        address_(process ? VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                         : nullptr) {}
  ~RemoteBuffer() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  char* Address() const { return static_cast<char*>(address_); }
  bool Write(SIZE_T offset, const void* data, SIZE_T size) const {
    SIZE_T written = 0;
    return WriteProcessMemory(process_, Address() + offset, data, size, &written) && written == size;
  }
  bool Read(SIZE_T offset, void* data, SIZE_T size) const {
    SIZE_T read = 0;
    return ReadProcessMemory(process_, Address() + offset, data, size, &read) && read == size;
  }

 private:
  HANDLE process_;
  void* address_;
};

}  // namespace

// VM_OPERATION lets RemoteBuffer allocate and free, and VM_READ and VM_WRITE let it copy. If
// OpenProcess fails, process_ stays null; only HistoryText uses it.
RunningProgramView::RunningProgramView(HWND mainWindow, DWORD processId)
    : main_(mainWindow),
      list_(FindControl(mainWindow, IDC_LVPopups)),
      counter_(FindControl(mainWindow, IDC_lblPopUpsKilled)),
      process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId)) {}

RunningProgramView::~RunningProgramView() {
  if (process_) CloseHandle(process_);
}

std::optional<int> RunningProgramView::HistoryCount() const {
  const auto count = Ask(list_, LVM_GETITEMCOUNT, 0, 0);
  if (!count) return std::nullopt;
  return static_cast<int>(*count);
}

std::optional<std::wstring> RunningProgramView::HistoryText(int item, int subItem) const {
  // One block in the program: the LVITEMW, then the text buffer it points at.
  const SIZE_T textOffset = sizeof(LVITEMW);
  // sizeof(LVITEMW) bytes, then 2048 wide characters (4096 bytes) for the text.
  RemoteBuffer remote(process_, textOffset + kTextCapacity * sizeof(wchar_t));
  if (!remote.Address()) return std::nullopt;
  LVITEMW request{};
  request.iSubItem = subItem;
  request.pszText = reinterpret_cast<wchar_t*>(remote.Address() + textOffset);
  request.cchTextMax = kTextCapacity;
  const wchar_t empty = L'\0';
  if (!remote.Write(0, &request, sizeof request) || !remote.Write(textOffset, &empty, sizeof empty)) {
    return std::nullopt;
  }
  const auto length = Ask(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                          reinterpret_cast<LPARAM>(remote.Address()));
  // The answer is the copied length without its terminator; a negative length, or one that may
  // mean the text was cut, is refused.
  if (!length || *length < 0 || *length >= kTextCapacity) return std::nullopt;
  // The list may point the item at text of its own instead of filling the buffer.
  LVITEMW answered{};
  if (!remote.Read(0, &answered, sizeof answered) || answered.pszText == nullptr) return std::nullopt;
  // One extra element so the read takes the terminator too: a length of 5 reads 6 characters, 12
  // bytes.
  std::vector<wchar_t> text(static_cast<std::size_t>(*length) + 1, L'\0');
  SIZE_T read = 0;
  if (!ReadProcessMemory(process_, answered.pszText, text.data(), text.size() * sizeof(wchar_t), &read) ||
      read != text.size() * sizeof(wchar_t)) {
    return std::nullopt;
  }
  return std::wstring(text.data(), static_cast<std::size_t>(*length));
}

std::optional<std::wstring> RunningProgramView::CounterCaption() const {
  wchar_t buffer[256] = {};
  // The buffer lives in this process; the system copies WM_GETTEXT text across processes. It
  // starts zeroed, so the string ends at the first null.
  const auto copied = Ask(counter_, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
  if (!copied) return std::nullopt;
  return std::wstring(buffer);
}

bool RunningProgramView::RoundTrip() const { return Ask(main_, WM_NULL, 0, 0).has_value(); }

HWND RunningProgramView::PopTimerWindow() const {
  DWORD processId = 0;
  GetWindowThreadProcessId(main_, &processId);
  // Each FindWindowExW call resumes after the previous window. The first window owned by the
  // program wins, and nullptr means none exists.
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, kPopTimerClass, nullptr); window != nullptr;
       window = FindWindowExW(HWND_MESSAGE, window, kPopTimerClass, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

bool RunningProgramView::RunOneTick() const {
  const auto width = Ask(list_, LVM_GETCOLUMNWIDTH, kMarkerColumn, 0);
  if (!width) return false;
  // The marker must differ from the current width so its arrival shows: 100 gives 99, while 1
  // gives 2 and 0 gives 1.
  const LRESULT marker = *width > 1 ? *width - 1 : *width + 1;
  const HWND timer = PopTimerWindow();
  // The timer message goes first, so the program reaches the marker only after the tick.
  if (timer == nullptr || !PostMessageW(timer, WM_TIMER, kPopTimerId, 0) ||
      !PostMessageW(list_, LVM_SETCOLUMNWIDTH, kMarkerColumn, MAKELPARAM(marker, 0))) {
    return false;
  }
  const auto deadline = GetTickCount64() + kTickTimeoutMs;
  while (GetTickCount64() < deadline) {
    // A failed query never equals the marker, so polling goes on until the deadline.
    if (Ask(list_, LVM_GETCOLUMNWIDTH, kMarkerColumn, 0) == marker) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return false;
}

}  // namespace dav::testing
