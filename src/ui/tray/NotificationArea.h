#pragma once
// The program's one icon in the Windows notification area, as the logic sees it: a record that is
// handed unchanged to every add, modify and delete, and the shell that takes it.
#include <cstdint>
#include <string>

namespace dav::tray {

// Which members of the record the shell is to read: callback message, icon and tip.
inline constexpr std::uint32_t kIconFlags = 7;
// The icon's mouse events arrive as this window message, with the event's number as a parameter
// (the number of the mouse-move message, which the icon's own hidden window never gets otherwise).
inline constexpr std::uint32_t kCallbackMessage = 512;

// gTrayIconData: the owner window and the icon identifier are fixed by the notification area
// itself when the icon is first added.
struct TrayIconRecord {
  std::uint32_t flags = kIconFlags;
  std::uint32_t callbackMessage = kCallbackMessage;
  // The picture shown: an image key, or empty for the program's own icon as designed.
  std::wstring iconKey;
  std::wstring tip;
};

class NotificationArea {
 public:
  virtual ~NotificationArea() = default;
  virtual void Add(const TrayIconRecord& record) = 0;
  virtual void Modify(const TrayIconRecord& record) = 0;
  virtual void Delete(const TrayIconRecord& record) = 0;
};

}  // namespace dav::tray
