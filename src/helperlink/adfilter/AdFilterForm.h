#pragma once
// What the ad and web-bug filter dialog (frmBannerBlocking) does with the settings that the browser
// helper object reads: four check boxes and the kinds of advertisement to remove. The dialog keeps
// no state of its own: every change is stored the moment it is made.
#include <array>

#include "settings/AppSettings.h"

namespace dav {

// The check boxes, in the order the load sets them.
enum class AdFilterBox {
  OffsiteImages = 0,          // chkBlockOffsiteImages, "chkBlockOffSiteImages"
  BannerSizedImages = 1,      // chkBlockBannerSizedImages
  ImagesBySourcePattern = 2,  // chkBlockImagesBySourcePattern
  ShowWebBugs = 3,            // chkShowWebBugs
};
inline constexpr std::size_t kAdFilterBoxCount = 4;

// The entries of cboAdTypesToBlock; the position is what is stored.
inline constexpr std::array<std::wstring_view, 4> kAdTypeEntries = {
    L"Image and Flash Ads", L"Image Ads Only", L"Flash Ads Only", L"(Disabled)"};
inline constexpr int kAdTypesDisabled = 3;
// The list's text before the load chooses an entry.
inline constexpr std::wstring_view kAdTypesDesignText = L"Disabled";

// The controls' states: check states 0, 1 or 2 (grayed), the list's position (-1: none chosen).
struct AdFilterView {
  std::array<int, kAdFilterBoxCount> boxes{};
  int adTypes = -1;
  bool rulesEnabled = true;  // the frame "Item Removal Rules:" and what it holds
};

// The controls as designed: every box unchecked but the source-pattern rule, which is grayed; no
// entry chosen.
AdFilterView DesignedAdFilterView();

class AdFilterForm {
 public:
  explicit AdFilterForm(AppSettings& settings) : settings_(settings) {}

  static const SettingKey& KeyOf(AdFilterBox box);

  // The load: each box, then the list, takes its stored value (the table's default; a stored value
  // that is no state of the control counts as the default). A control whose state changes runs its
  // click, which stores the value: the grayed rule is therefore stored at every opening, and the
  // list, which starts with nothing chosen, always runs AdTypeChosen.
  AdFilterView Load(AdFilterView designed = DesignedAdFilterView());

  // A box clicked: its state (0 or 1) stored under its key.
  void BoxClicked(AdFilterBox box, int checkState);
  // An entry chosen: the rules usable unless ad removal is "(Disabled)"; the position stored.
  // Returns whether the rules are enabled.
  bool AdTypeChosen(int position);
  // The dialog closes, whichever way: the list's position stored once more.
  void Closing(int position);

 private:
  int Stored(const SettingKey& key, int lowest, int highest) const;

  AppSettings& settings_;
};

}  // namespace dav
