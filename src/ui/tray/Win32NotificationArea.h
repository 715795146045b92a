#pragma once
// The notification area through Shell_NotifyIconW. The icon belongs to the owner window, which
// receives the record's callback message, under one identifier fixed for the program's life.
#include <windows.h>
#include <shellapi.h>

#include "ui/tray/NotificationArea.h"
#include "ui/tray/TrayImageList.h"

namespace dav::tray {

inline constexpr UINT kTrayIconIdentifier = 1;

// gTrayIconData in the shell's wide layout: flags, callback message and tip from the record (the
// tip cut to the field's length), the picture's icon at the notification area's size.
NOTIFYICONDATAW MakeNotifyIconData(const TrayIconRecord& record, HWND owner, UINT identifier,
                                   HICON icon);

class Win32NotificationArea final : public NotificationArea {
 public:
  Win32NotificationArea(HWND owner, TrayImageList& images) : owner_(owner), images_(images) {}

  // An add that the shell refuses because it still shows the icon (a repeated "TaskbarCreated")
  // becomes a modify.
  void Add(const TrayIconRecord& record) override;
  void Modify(const TrayIconRecord& record) override;
  void Delete(const TrayIconRecord& record) override;

 private:
  NOTIFYICONDATAW Data(const TrayIconRecord& record);

  HWND owner_;
  TrayImageList& images_;
};

}  // namespace dav::tray
