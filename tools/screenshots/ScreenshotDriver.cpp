// Opens the program's windows one after another and saves a picture of each, for
// scripts/screenshots.sh. Runs under Wine in its own prefix:
//
//   screenshot_driver.exe PROGRAM.exe OUTPUT_FOLDER LIST_FILE SUFFIX
//
// LIST_FILE has one window per line, fields separated by "|":
//   name | caption of the window to capture | how to open it | how to close it
// where "how" is one of
//   -                    nothing
//   command ID           WM_COMMAND ID to the main window (menu items, tray commands)
//   click ID             BM_CLICK on the control ID anywhere inside the main window
//   enter ID TEXT        click ID, then TEXT typed into the input box that opens, and OK
//   tab N                the main window's tab N selected (through its menu commands)
//   close                the main window's close box
//   dpi N ID             WM_COMMAND ID to the main window, then the main window moved to a monitor of
//                        N DPI (its size scaled, then WM_DPICHANGED, as Windows does it)
//   dpi back             the main window moved back to the DPI and place it had before
//   cancel               IDCANCEL to the captured window
//   popup                (open) Netscape blocking switched on in the main window, then a window of
//                        class "MozillaWindowClass" opened here: the program blocks it and flashes
//                        its alert window, captured during the flash
// A caption in double quotes keeps its blanks (" Ad/Image Removal ...").
// The picture is OUTPUT_FOLDER\name-SUFFIX.bmp.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kMainTitle[] = L"Tarnbeck Dav Od Aveduze";

std::wstring Trim(const std::wstring& text) {
  const auto first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos) return L"";
  const auto last = text.find_last_not_of(L" \t\r\n");
  std::wstring trimmed = text.substr(first, last - first + 1);
  if (trimmed.size() >= 2 && trimmed.front() == L'"' && trimmed.back() == L'"') {
    trimmed = trimmed.substr(1, trimmed.size() - 2);
  }
  return trimmed;
}

constexpr int kNetscapeCheckBox = 1314;  // IDC_chkNetscapeNavigator

// A bare window of the class the program's Netscape watcher closes.
HWND OpenNetscapeLikeWindow() {
  static const ATOM registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"MozillaWindowClass";
    return RegisterClassW(&windowClass);
  }();
  (void)registered;
  return CreateWindowExW(0, L"MozillaWindowClass", L"Netscape 6 - pop-up", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         60, 60, 200, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

std::vector<std::wstring> Split(const std::wstring& line) {
  std::vector<std::wstring> fields;
  std::wstringstream stream(line);
  std::wstring field;
  while (std::getline(stream, field, L'|')) fields.push_back(Trim(field));
  return fields;
}

HWND FindWindowOf(DWORD processId, const std::wstring& caption) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, nullptr, caption.c_str())) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

template <typename Condition>
bool WaitFor(Condition condition, DWORD milliseconds = 20000) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (GetTickCount64() < end) {
    if (condition()) return true;
    // The driver's own windows (a blocked pop-up) obey the program's WM_CLOSE meanwhile.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(50);
  }
  return false;
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindControlProc(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<ControlSearch*>(search);
  if (GetDlgCtrlID(window) == s->id) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindControl(HWND top, int id) {
  ControlSearch search{id, nullptr};
  EnumChildWindows(top, &FindControlProc, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct EditSearch {
  DWORD processId;
  HWND main;
  HWND edit;
};

// A visible top-level window of the process (not the main window) with an edit box: the input box.
BOOL CALLBACK FindInputBoxProc(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<EditSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != s->processId || window == s->main || !IsWindowVisible(window)) return TRUE;
  if (HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr)) {
    s->edit = edit;
    return FALSE;
  }
  return TRUE;
}

void EnterText(HWND main, const std::wstring& text) {
  DWORD processId = 0;
  GetWindowThreadProcessId(main, &processId);
  EditSearch search{processId, main, nullptr};
  if (!WaitFor([&] {
        search.edit = nullptr;
        EnumWindows(&FindInputBoxProc, reinterpret_cast<LPARAM>(&search));
        return search.edit != nullptr;
      })) {
    return;
  }
  SendMessageW(search.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  PostMessageW(GetParent(search.edit), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The main window's DPI and place before "dpi N ID", for "dpi back".
UINT dpiBefore = 0;
RECT placeBefore{};

// WM_DPICHANGED as Windows sends it, but with the window already in its new rectangle: a
// rectangle cannot be handed to another process's window procedure.
void MoveToDpi(HWND main, UINT dpi, const RECT& place) {
  SetWindowPos(main, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
}

void Act(const std::wstring& how, HWND main, HWND captured) {
  std::wstringstream stream(how);
  std::wstring verb;
  int number = 0;
  stream >> verb >> number;
  if (verb == L"enter") {
    std::wstring text;
    stream >> text;
    if (HWND control = FindControl(main, number)) PostMessageW(control, BM_CLICK, 0, 0);
    EnterText(main, text);
  } else if (verb == L"command") {
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(number, 0), 0);
  } else if (verb == L"click") {
    if (HWND control = FindControl(main, number)) PostMessageW(control, BM_CLICK, 0, 0);
  } else if (verb == L"dpi") {
    if (number > 0) {
      int command = 0;
      stream >> command;
      if (command) SendMessageW(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
      const HDC screen = GetDC(nullptr);
      dpiBefore = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
      ReleaseDC(nullptr, screen);
      GetWindowRect(main, &placeBefore);
      RECT place = placeBefore;
      place.right = place.left + MulDiv(placeBefore.right - placeBefore.left, number, static_cast<int>(dpiBefore));
      place.bottom = place.top + MulDiv(placeBefore.bottom - placeBefore.top, number, static_cast<int>(dpiBefore));
      // Kept on the screen, so that the whole window can be captured.
      OffsetRect(&place, -std::max(0L, place.right - GetSystemMetrics(SM_CXSCREEN)),
                 -std::max(0L, place.bottom - GetSystemMetrics(SM_CYSCREEN)));
      OffsetRect(&place, std::max(0L, -place.left), std::max(0L, -place.top));
      MoveToDpi(main, static_cast<UINT>(number), place);
    } else if (dpiBefore) {
      MoveToDpi(main, dpiBefore, placeBefore);
    }
  } else if (verb == L"close") {
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (verb == L"cancel" && captured) {
    PostMessageW(captured, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  } else if (verb == L"popup") {
    const HWND netscape = FindControl(main, kNetscapeCheckBox);
    if (netscape && SendMessageW(netscape, BM_GETCHECK, 0, 0) != BST_CHECKED) SendMessageW(netscape, BM_CLICK, 0, 0);
    // The first such window may pass as the user's first browser; the second one is blocked.
    OpenNetscapeLikeWindow();
    Sleep(300);
    OpenNetscapeLikeWindow();
  }
}

bool SaveBitmap(HBITMAP bitmap, int width, int height, const std::wstring& path) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const int stride = ((width * 3 + 3) / 4) * 4;
  std::vector<char> pixels(static_cast<size_t>(stride) * height);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (!out) return false;
  bool written = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&header, sizeof header, 1, out) == 1 &&
                 fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
  return fclose(out) == 0 && written;
}

bool Capture(HWND window, const std::wstring& path) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, old);
  const bool saved = SaveBitmap(bitmap, width, height, path);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return saved;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) {
    std::fwprintf(stderr, L"usage: screenshot_driver PROGRAM OUTPUT_FOLDER LIST_FILE SUFFIX\n");
    return 2;
  }
  const std::wstring program = argv[1];
  const std::wstring output = argv[2];
  const std::wstring suffix = argv[4];

  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fwprintf(stderr, L"cannot start %ls\n", program.c_str());
    return 1;
  }
  HWND main = nullptr;
  if (!WaitFor([&] { return (main = FindWindowOf(process.dwProcessId, kMainTitle)) != nullptr; })) {
    std::fwprintf(stderr, L"the main window did not appear\n");
    TerminateProcess(process.hProcess, 1);
    return 1;
  }

  FILE* list = _wfopen(argv[3], L"r");
  if (!list) {
    std::fwprintf(stderr, L"cannot read %ls\n", argv[3]);
    return 1;
  }
  wchar_t buffer[1024];
  int failures = 0;
  while (fgetws(buffer, 1024, list)) {
    std::wstring line = Trim(buffer);
    if (!line.empty() && line.back() == L'\n') line.pop_back();
    if (line.empty() || line[0] == L'#') continue;
    const auto fields = Split(line);
    if (fields.size() < 4) continue;
    Act(fields[2], main, nullptr);
    HWND window = nullptr;
    const bool shown = WaitFor([&] {
      window = FindWindowOf(process.dwProcessId, fields[1]);
      return window && IsWindowVisible(window);
    });
    if (!shown) {
      std::fwprintf(stderr, L"%ls: no visible window \"%ls\"\n", fields[0].c_str(), fields[1].c_str());
      ++failures;
      continue;
    }
    if (fields[2] == L"popup") {
      Sleep(150);  // it shows only while the tray flashes (700 ms)
    } else {
      SetForegroundWindow(window);
      Sleep(700);  // let it paint; a picture, not a test
    }
    const std::wstring path = output + L"\\" + fields[0] + L"-" + suffix + L".bmp";
    if (!Capture(window, path)) ++failures;
    Act(fields[3], main, window);
    WaitFor([&] { return !IsWindowVisible(window) || fields[3] == L"-"; }, 5000);
  }
  fclose(list);
  TerminateProcess(process.hProcess, 0);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return failures == 0 ? 0 : 1;
}
