#include "helperlink/adfilter/AdFilterForm.h"

#include "platform/errors/RuntimeError.h"

namespace dav {

namespace {
constexpr int kUnchecked = 0;
constexpr int kChecked = 1;
constexpr int kGrayed = 2;

constexpr AdFilterBox kLoadOrder[] = {AdFilterBox::OffsiteImages, AdFilterBox::BannerSizedImages,
                                      AdFilterBox::ImagesBySourcePattern, AdFilterBox::ShowWebBugs};

int DefaultOf(const SettingKey& key) {
  return key.defaultValue ? std::stoi(std::wstring(*key.defaultValue)) : 0;
}
}  // namespace

AdFilterView DesignedAdFilterView() {
  AdFilterView view;
  view.boxes.fill(kUnchecked);
  view.boxes[static_cast<std::size_t>(AdFilterBox::ImagesBySourcePattern)] = kGrayed;
  view.adTypes = -1;
  view.rulesEnabled = true;
  return view;
}

const SettingKey& AdFilterForm::KeyOf(AdFilterBox box) {
  switch (box) {
    case AdFilterBox::OffsiteImages:
      return setting::ChkBlockOffSiteImages;
    case AdFilterBox::BannerSizedImages:
      return setting::ChkBlockBannerSizedImages;
    case AdFilterBox::ImagesBySourcePattern:
      return setting::ChkBlockImagesBySourcePattern;
    case AdFilterBox::ShowWebBugs:
      break;
  }
  return setting::ChkShowWebBugs;
}

int AdFilterForm::Stored(const SettingKey& key, int lowest, int highest) const {
  try {
    const int stored = settings_.Whole(key);
    if (stored >= lowest && stored <= highest) return stored;
  } catch (const RuntimeError&) {
    // no number: the default
  }
  return DefaultOf(key);
}

AdFilterView AdFilterForm::Load(AdFilterView view) {
  for (AdFilterBox box : kLoadOrder) {
    int& shown = view.boxes[static_cast<std::size_t>(box)];
    const int stored = Stored(KeyOf(box), kUnchecked, kChecked);
    if (stored == shown) continue;
    shown = stored;
    BoxClicked(box, stored);
  }
  const int position = Stored(setting::CboAdTypesToBlock, 0, kAdTypesDisabled);
  if (position != view.adTypes) {
    view.adTypes = position;
    view.rulesEnabled = AdTypeChosen(position);
  }
  return view;
}

void AdFilterForm::BoxClicked(AdFilterBox box, int checkState) {
  settings_.Save(KeyOf(box), checkState == kChecked ? kChecked : kUnchecked);
}

bool AdFilterForm::AdTypeChosen(int position) {
  const bool rulesEnabled = position != kAdTypesDisabled;
  settings_.Save(setting::CboAdTypesToBlock, position);
  return rulesEnabled;
}

void AdFilterForm::Closing(int position) { settings_.Save(setting::CboAdTypesToBlock, position); }

}  // namespace dav
