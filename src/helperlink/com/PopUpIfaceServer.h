#pragma once
// The class object of cPopUpIface, offered to COM by the running program at every start (also when
// the user started it), so that every helper's creation reaches this one process.
#include <windows.h>

#include "helperlink/com/PopUpIfaceHost.h"

namespace dav {

class PopUpIfaceServer {
 public:
  explicit PopUpIfaceServer(PopUpIfaceHost& host);
  ~PopUpIfaceServer();
  PopUpIfaceServer(const PopUpIfaceServer&) = delete;
  PopUpIfaceServer& operator=(const PopUpIfaceServer&) = delete;

  // CoRegisterClassObject for every client (multiple use, local server).
  HRESULT Offer();
  void Withdraw();

 private:
  IClassFactory* factory_;
  DWORD cookie_ = 0;
};

}  // namespace dav
