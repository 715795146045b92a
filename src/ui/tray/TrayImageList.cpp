/*
 * Keeps one cache of tray icons, keyed by image key and pixel size, and turns cached icons into
 * menu bitmaps. ResourceIdOf maps a key to its resource number through a fixed table. Icon loads
 * each (key, size) pair from module_ once; the destructor destroys every cached handle. MenuBitmap
 * builds on Icon: it copies the icon's colour bitmap into a new 32-bit section and premultiplies
 * each pixel by its alpha. The size helpers read the current system metrics.
 */
#include "ui/tray/TrayImageList.h"

#include <array>
#include <cstdint>

#include "ui/tray/TrayImageKeys.h"
#include "ui/tray/TrayResourceIds.h"
#include "platform/errors/RuntimeError.h"

namespace dav::tray {

namespace {

struct KeyedResource {
  std::wstring_view key;
  int id;
};

// Each key appears once; lookup is a linear scan, so the first match wins.
constexpr std::array<KeyedResource, 13> kResources = {{
    {keys::Close, IDI_TRAY_CLOSE},
    {keys::Settings, IDI_TRAY_SETTINGS},
    {keys::OpenPop, IDI_TRAY_OPENPOP},
    {keys::History, IDI_TRAY_HISTORY},
    {keys::Sheild, IDI_TRAY_SHEILD},
    {keys::ProtectedSites, IDI_TRAY_PROTECTEDSITES},
    {keys::BanCircle, IDI_TRAY_BANCIRCLE},
    {keys::Minus, IDI_TRAY_MINUS},
    {keys::ScopeOff, IDI_TRAY_SCOPEOFF},
    {keys::ScopeOn, IDI_TRAY_SCOPEON},
    {keys::PopUp, IDI_TRAY_POPUP},
    {keys::Check, IDI_TRAY_CHECK},
    {keys::Help, IDI_TRAY_HELP},
}};

constexpr std::int32_t kErrElementNotFound = 35601;

}  // namespace

int ResourceIdOf(std::wstring_view imageKey) {
  for (const auto& resource : kResources) {
    if (resource.key == imageKey) return resource.id;
  }
  // 0 means "unknown key"; no entry in the table uses it.
  return 0;
}

// Entries whose load failed hold null and are skipped; the list owns every other handle.
TrayImageList::~TrayImageList() {
  for (auto& [key, icon] : icons_) {
    if (icon) DestroyIcon(icon);
  }
}

HICON TrayImageList::Icon(std::wstring_view imageKey, int size) {
  // An unknown key throws here, before try_emplace, so it never enters the cache.
  const int id = imageKey.empty() ? kProgramIconId : ResourceIdOf(imageKey);
  if (id == 0) throw RuntimeError(kErrElementNotFound, L"Element not found");
  // A failed load is cached as null too, so a missing resource is not tried again for that key and
  // size.
  auto [it, inserted] = icons_.try_emplace({std::wstring(imageKey), size}, nullptr);
  if (inserted) {
    it->second = static_cast<HICON>(
        LoadImageW(module_, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  }
  return it->second;
}

HBITMAP TrayImageList::MenuBitmap(std::wstring_view imageKey, int size) {
  HICON icon = Icon(imageKey, size);
  if (!icon) return nullptr;
  ICONINFO info{};
  // GetIconInfo creates copies of the icon's colour and mask bitmaps, which are deleted below on
  // every path.
  if (!GetIconInfo(icon, &info)) return nullptr;

  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = size;
  format.bmiHeader.biHeight = -size;  // top-down
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;

  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  // GetDIBits may write into the header it is given, so it gets a copy of the layout.
  BITMAPINFO request = format;
  // GetDIBits returns the number of scan lines copied; anything short of `size` lines counts as a
  // failure.
  const bool copied = bitmap && info.hbmColor &&
                      GetDIBits(dc, info.hbmColor, 0, size, bits, &request, DIB_RGB_COLORS) == size;
  DeleteDC(dc);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (!copied) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  // Menus blend item bitmaps with premultiplied alpha; icons store straight alpha.
  auto* pixel = static_cast<std::uint8_t*>(bits);
  for (int i = 0; i < size * size; ++i, pixel += 4) {
    const unsigned alpha = pixel[3];
    // Rounds to nearest: a channel of 200 with alpha 128 gives (25600 + 127) / 255 = 100, and
    // alpha 255 leaves the channel unchanged.
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((pixel[c] * alpha + 127) / 255);
  }
  return bitmap;
}

// Icons are square, so the width metric serves as both dimensions.
int TrayImageList::SmallIconSize() { return GetSystemMetrics(SM_CXSMICON); }

int TrayImageList::LargeIconSize() { return GetSystemMetrics(SM_CXICON); }

}  // namespace dav::tray
