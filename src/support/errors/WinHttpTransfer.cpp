#include "support/errors/WinHttpTransfer.h"

#include <windows.h>
#include <winhttp.h>

namespace dav {

namespace {
void Close(void*& handle) {
  if (handle) WinHttpCloseHandle(handle);
  handle = nullptr;
}

// The time left until `end` as every one of the handle's time-outs; false when none is left.
bool LimitTo(void* handle, std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now()).count();
  if (left <= 0) return false;
  const int ms = static_cast<int>(left);
  // The wait for the reply's headers has a time-out of its own, apart from the other four.
  DWORD responseMs = static_cast<DWORD>(ms);
  return WinHttpSetTimeouts(handle, ms, ms, ms, ms) != FALSE &&
         WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs,
                          sizeof responseMs) != FALSE;
}
}  // namespace

WinHttpTransfer::~WinHttpTransfer() { Cancel(); }

void WinHttpTransfer::Cancel() {
  Close(request_);
  Close(connection_);
  Close(session_);
}

std::optional<std::string> WinHttpTransfer::Get(const std::wstring& url) {
  Cancel();
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds_);

  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return std::nullopt;
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  const std::wstring pathAndQuery = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                                    std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

  session_ = WinHttpOpen(L"Tarnbeck Dav Od Aveduze", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                         WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session_) return std::nullopt;
  connection_ = WinHttpConnect(session_, host.c_str(), parts.nPort, 0);
  if (!connection_) return std::nullopt;
  // The query arrives already encoded: nothing is to be escaped again.
  const DWORD flags = (parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0) |
                      WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  request_ = WinHttpOpenRequest(connection_, L"GET", pathAndQuery.c_str(), nullptr,
                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
  if (!request_) return std::nullopt;
  // Every step that waits gets what is left of the transfer's time.
  if (!LimitTo(request_, end) ||
      !WinHttpSendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                          0) ||
      !LimitTo(request_, end) || !WinHttpReceiveResponse(request_, nullptr)) {
    return std::nullopt;
  }
  std::string body;
  for (;;) {
    DWORD available = 0;
    if (!LimitTo(request_, end) || !WinHttpQueryDataAvailable(request_, &available)) {
      return std::nullopt;
    }
    if (available == 0) break;
    const std::size_t at = body.size();
    body.resize(at + available);
    DWORD read = 0;
    if (!WinHttpReadData(request_, body.data() + at, available, &read)) return std::nullopt;
    body.resize(at + read);
    if (read == 0) break;
  }
  return body;
}

}  // namespace dav
