#pragma once
// Opens a pop-up again: an Internet Explorer pop-up in a new Internet Explorer window with the
// requested address, flags, post data, headers, size, position and bars; a Netscape pop-up's
// address through the shell, which opens it with the program the system associates with it.
#include "engine/history/InternetExplorerApp.h"
#include "engine/history/PopupRequest.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"

namespace dav {

class PopupOpener {
 public:
  PopupOpener(InternetExplorerLauncher& internetExplorer, Shell& shell, Prompts& prompts);

  // True when the pop-up was opened. An address that is not a web address (http, https, ftp) is
  // refused with a message, for both browser kinds: the shell would start a program or open a
  // local file that it names, and Internet Explorer would be handed the pop-up's post data and
  // headers with it. Other browser kinds: nothing.
  // Internet Explorer: a browser that cannot be created, navigated or shown is reported and
  // nothing opens (a browser left hidden is ended). Size, position, bars and bringing the window
  // to the top only shape the window: when the browser refuses one of them the pop-up still opens
  // and the refusal is reported afterwards; a property the browser does not offer at all
  // (E_NOTIMPL) is left to the browser like a size of 0.
  bool OpenSite(const PopupRequest& request);

  // A history entry's pop-up; an entry whose numbers or truth values cannot be read back is shown
  // to the user like a failing browser. An entry whose address was cut is not opened (a shortened
  // address is another address): the user is told. An entry whose post data and headers were given
  // up opens by its address, with neither: never with a part of its post data.
  bool OpenRecord(const PopupRecord& record);

 private:
  bool OpenInInternetExplorer(const PopupRequest& request);
  void ShowFailure(std::wstring_view url, const RuntimeError& error);
  void ShowCutAddress(std::wstring_view url);
  void ShowPartialOpening(std::wstring_view url, std::wstring_view problem);

  InternetExplorerLauncher& internetExplorer_;
  Shell& shell_;
  Prompts& prompts_;
};

// True for addresses that begin with "http://", "https://" or "ftp://", in any letter case.
bool IsWebAddress(std::wstring_view url);

}  // namespace dav
