/*
 * Checks connectivity before a web request. When a connection exists, it sends the GET through the
 * given transfer and, on request, returns the reply converted from ANSI to text.
 */
#include "support/errors/WebRequest.h"

#include "platform/win32/AnsiText.h"
#include "settings/AppInfo.h"

namespace dav {

bool IsConnectedOrSaySo(Prompts& prompts, const ConnectivityCheck& isConnected) {
  if (isConnected()) return true;
  prompts.Tell(L"No internet connection is currently available. You must have an active "
               L"connection to use this function.",
               app::kTitle);
  return false;
}

std::wstring SendWebRequest(WinHttpTransfer& transfer, const std::wstring& data, std::wstring& URL,
                            bool bReturnText, Prompts& prompts, const ConnectivityCheck& isConnected) {
  if (!IsConnectedOrSaySo(prompts, isConnected)) return {};
  URL += data;
  // A transfer still in progress is cancelled before the new GET starts.
  transfer.Cancel();
  const auto reply = transfer.Get(URL);
  if (!bReturnText || !reply) return {};
  return AnsiToWide(*reply);
}

}  // namespace dav
