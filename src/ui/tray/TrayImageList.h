#pragma once
// The tray's keyed image list: the pictures of TrayImageKeys.h, loaded from the icon resources of
// TrayIcons.rc at the size asked for, as icons for the notification area and window captions and
// as alpha bitmaps for menu items.
#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace dav::tray {

// The program's own icon as designed: resource 1 of the executable.
inline constexpr int kProgramIconId = 1;

// The resource number of an image key's icon; 0 for a key the list does not hold.
int ResourceIdOf(std::wstring_view imageKey);

class TrayImageList {
 public:
  explicit TrayImageList(HINSTANCE module) : module_(module) {}
  ~TrayImageList();
  TrayImageList(const TrayImageList&) = delete;
  TrayImageList& operator=(const TrayImageList&) = delete;

  // The picture under the key, `size` pixels square, loaded once and owned by the list. An empty
  // key is the program's own icon. Null when the module lacks the resource. An unknown key raises
  // RuntimeError ("Element not found"), as an image list does.
  HICON Icon(std::wstring_view imageKey, int size);
  // A new 32-bit top-down bitmap with premultiplied alpha, as menu items draw it; the caller
  // deletes it. Null when the picture cannot be loaded.
  HBITMAP MenuBitmap(std::wstring_view imageKey, int size);

  // Small-icon size (notification area, menus, caption) and large-icon size at the system's scale.
  static int SmallIconSize();
  static int LargeIconSize();

 private:
  HINSTANCE module_;
  std::map<std::pair<std::wstring, int>, HICON> icons_;
};

}  // namespace dav::tray
