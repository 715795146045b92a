#include "browserhelper/AdFilterRules.h"

#include <optional>

#include "browserhelper/AddressParts.h"
#include "settings/ValueConversion.h"

namespace dav::hook {

namespace {

std::optional<int> StoredWhole(const SettingsStore& store, std::wstring_view key) {
  const auto text = store.Read(key);
  if (!text) return std::nullopt;
  try {
    return ToWholeNumber(*text);
  } catch (...) {
    return std::nullopt;
  }
}

bool StoredCheck(const SettingsStore& store, std::wstring_view key, bool byDefault) {
  const auto value = StoredWhole(store, key);
  return value ? *value == 1 : byDefault;
}

struct Size {
  std::int32_t width;
  std::int32_t height;
};
constexpr Size kBannerSizes[] = {{468, 60},  {728, 90},  {120, 600}, {160, 600}, {300, 250},
                                 {336, 280}, {250, 250}, {234, 60},  {125, 125}, {120, 240},
                                 {88, 31},   {300, 600}, {970, 90},  {320, 50}};

}  // namespace

AdFilterSettings ReadAdFilterSettings(const SettingsStore& store) {
  AdFilterSettings settings;
  const auto adTypes = StoredWhole(store, L"cboAdTypesToBlock");
  settings.adTypes = (adTypes && *adTypes >= 0 && *adTypes <= 3) ? *adTypes : 3;
  settings.bySourcePattern = StoredCheck(store, L"chkBlockImagesBySourcePattern", true);
  settings.bannerSized = StoredCheck(store, L"chkBlockBannerSizedImages", false);
  settings.offSite = StoredCheck(store, L"chkBlockOffSiteImages", false);
  settings.showWebBugs = StoredCheck(store, L"chkShowWebBugs", false);
  return settings;
}

bool IsBannerSize(std::int32_t width, std::int32_t height) {
  for (const Size& size : kBannerSizes) {
    if (size.width == width && size.height == height) return true;
  }
  return false;
}

bool IsWebBug(const PageItem& item) {
  return item.kind == ItemKind::Image && item.width >= 0 && item.width <= 1 && item.height >= 0 &&
         item.height <= 1 && IsOffSite(item.source, item.page);
}

ItemAction Judge(const PageItem& item, const AdFilterSettings& settings, const AdPatternList& patterns) {
  if (settings.showWebBugs && IsWebBug(item)) return ItemAction::ShowWebBug;
  const bool kindChosen = item.kind == ItemKind::Image ? (settings.adTypes == 0 || settings.adTypes == 1)
                                                       : (settings.adTypes == 0 || settings.adTypes == 2);
  if (!kindChosen) return ItemAction::Keep;
  if (settings.bySourcePattern && patterns.Matches(item.source)) return ItemAction::Remove;
  if (settings.bannerSized && IsBannerSize(item.width, item.height)) return ItemAction::Remove;
  if (settings.offSite && IsOffSite(item.source, item.page)) return ItemAction::Remove;
  return ItemAction::Keep;
}

}  // namespace dav::hook
