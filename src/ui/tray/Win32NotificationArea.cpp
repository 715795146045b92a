/*
 * Fills the shell's icon record and sends add, modify and delete requests to it. Data builds each
 * request from a TrayIconRecord, the owner window, the fixed identifier and the small icon for the
 * record's key.
 */
#include "ui/tray/Win32NotificationArea.h"

#include <algorithm>

namespace dav::tray {

NOTIFYICONDATAW MakeNotifyIconData(const TrayIconRecord& record, HWND owner, UINT identifier,
                                   HICON icon) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = identifier;
  data.uFlags = record.flags;
  data.uCallbackMessage = record.callbackMessage;
  data.hIcon = icon;
  // Leaves room for the terminator, so a tip longer than the field is cut to its first size-1
  // characters.
  const std::size_t length = std::min(record.tip.size(), std::size(data.szTip) - 1);
  std::copy_n(record.tip.data(), length, data.szTip);
  data.szTip[length] = L'\0';
  return data;
}

// Icon throws RuntimeError for a key the image list does not hold. This applies to Delete as well,
// because every request loads the picture.
NOTIFYICONDATAW Win32NotificationArea::Data(const TrayIconRecord& record) {
  return MakeNotifyIconData(record, owner_, kTrayIconIdentifier,
                            images_.Icon(record.iconKey, TrayImageList::SmallIconSize()));
}

void Win32NotificationArea::Add(const TrayIconRecord& record) {
  NOTIFYICONDATAW data = Data(record);
  if (!Shell_NotifyIconW(NIM_ADD, &data)) Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32NotificationArea::Modify(const TrayIconRecord& record) {
  NOTIFYICONDATAW data = Data(record);
  // Failures of modify and delete are not checked.
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void Win32NotificationArea::Delete(const TrayIconRecord& record) {
  NOTIFYICONDATAW data = Data(record);
  Shell_NotifyIconW(NIM_DELETE, &data);
}

}  // namespace dav::tray
