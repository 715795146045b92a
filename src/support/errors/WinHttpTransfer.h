#pragma once
// An HTTP GET over WinHTTP, in the place of the report dialog's transfer control: one request at
// a time; the handles of a transfer stay open until the next one starts or Cancel closes them.
// Get waits for the network: call it on the user-interface thread only through BackgroundGet.
#include <chrono>
#include <optional>
#include <string>

namespace dav {

class WinHttpTransfer {
 public:
  WinHttpTransfer() = default;
  ~WinHttpTransfer();
  WinHttpTransfer(const WinHttpTransfer&) = delete;
  WinHttpTransfer& operator=(const WinHttpTransfer&) = delete;

  // One deadline for the whole of each later transfer: name resolution, connecting, sending,
  // waiting for the reply and reading it, together.
  void SetRequestTimeout(int seconds) { timeoutMilliseconds_ = seconds * 1000; }
  void SetDeadline(std::chrono::milliseconds deadline) {
    timeoutMilliseconds_ = static_cast<int>(deadline.count());
  }
  int RequestTimeoutSeconds() const { return timeoutMilliseconds_ / 1000; }

  // Ends a transfer still in progress: closes its request, connection and session.
  void Cancel();
  // Fetches the full URL with a GET; the reply body, or nothing when the transfer failed.
  std::optional<std::string> Get(const std::wstring& url);

 private:
  int timeoutMilliseconds_ = 60'000;  // the transfer control's default
  // WinHTTP handles (HINTERNET); winhttp.h stays out of this header, as it clashes with wininet.h.
  void* session_ = nullptr;
  void* connection_ = nullptr;
  void* request_ = nullptr;
};

}  // namespace dav
