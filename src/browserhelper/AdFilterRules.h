#pragma once
// Which items of a page the ad and web-bug filter removes or replaces. The five settings of the
// "Ad / Web Bug Filter" dialog, read from the store at each page, choose the kinds of items and the
// rules; the rules run over plain records of the items.
#include <cstdint>
#include <string>

#include "browserhelper/AdPatternList.h"
#include "platform/SettingsStore.h"

namespace dav::hook {

enum class ItemKind { Image, Plugin };  // <img>; <object> and <embed> ("Flash" items)

struct PageItem {
  std::wstring source;  // the item's address as the page gives it
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::wstring page;    // the address of the page (frame) that holds it
  ItemKind kind = ItemKind::Image;
};

struct AdFilterSettings {
  int adTypes = 3;              // "cboAdTypesToBlock": 0 image and Flash, 1 image, 2 Flash, 3 none
  bool bySourcePattern = true;  // "chkBlockImagesBySourcePattern"
  bool bannerSized = false;     // "chkBlockBannerSizedImages"
  bool offSite = false;         // "chkBlockOffSiteImages"
  bool showWebBugs = false;     // "chkShowWebBugs"
};
// Values that are no number, or out of range, count as their defaults.
AdFilterSettings ReadAdFilterSettings(const SettingsStore& store);

enum class ItemAction { Keep, Remove, ShowWebBug };

// The standard advertisement sizes (468x60, 728x90, ...).
bool IsBannerSize(std::int32_t width, std::int32_t height);
// An image of at most 1 x 1 pixel from another site.
bool IsWebBug(const PageItem& item);

// A web bug becomes the visible bug image when asked for; otherwise an item of a chosen kind that
// one of the chosen rules marks is removed.
ItemAction Judge(const PageItem& item, const AdFilterSettings& settings, const AdPatternList& patterns);

}  // namespace dav::hook
