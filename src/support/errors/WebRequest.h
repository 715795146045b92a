#pragma once
// The connectivity check and the web request that carries an error report.
#include <functional>
#include <string>

#include "platform/Prompts.h"
#include "support/errors/WinHttpTransfer.h"

namespace dav {

// InternetGetConnectedState; its flags are not looked at.
bool IsInternetConnected();

using ConnectivityCheck = std::function<bool()>;

// The connectivity check of a web request: without a connection (isConnected false) tells the
// user so, with the program's title as caption, and returns false.
bool IsConnectedOrSaySo(Prompts& prompts, const ConnectivityCheck& isConnected);

// Without a connection (isConnected false) tells the user so, with the program's title as caption,
// and returns the empty text. Otherwise URL becomes URL followed by data, a transfer still in
// progress is cancelled, and the URL is fetched with a GET; failures are ignored. Returns the reply
// as text (bytes through the ANSI code page) when bReturnText, else the empty text.
std::wstring SendWebRequest(WinHttpTransfer& transfer, const std::wstring& data, std::wstring& URL,
                            bool bReturnText, Prompts& prompts,
                            const ConnectivityCheck& isConnected = &IsInternetConnected);

}  // namespace dav
