#pragma once
// Every setting the program stores, with its format and the default its reader supplies. No other
// file spells a setting's name or default: code names the constants below.
//
// Settings live in the current user's registry as REG_SZ values (kRegistryPath below); names are matched without regard to case, so two spellings of one name
// (kept where different parts spell it differently) reach the same value.
#include <array>
#include <optional>
#include <string_view>

namespace dav {

enum class SettingFormat {
  Text,          // free text
  CheckBox,      // "0" unchecked, "1" checked, "2" grayed
  ListPosition,  // zero-based index of the chosen entry
  Truth,         // "True" or "False"
  Number,        // decimal, "-" when negative; twips may carry a fraction
  Path,          // a file path
};

struct SettingKey {
  std::wstring_view name;
  SettingFormat format;
  std::optional<std::wstring_view> defaultValue;  // nothing: the reader has no default
  bool defaultInDataFolder = false;  // the default is a file name below the data folder
};

namespace setting {

using F = SettingFormat;
inline constexpr std::wstring_view kAppName = L"Tarnbeck Dav Od Aveduze";
inline constexpr std::wstring_view kSection = L"Settings";
inline constexpr std::wstring_view kRegistryPath =
    L"Software\\VB and VBA Program Settings\\Tarnbeck Dav Od Aveduze\\Settings";

inline constexpr SettingKey Version{L"Version", F::Text, L"1.0"};
inline constexpr SettingKey Active{L"Active", F::Truth, std::nullopt};
inline constexpr SettingKey BlockingArmed{L"BlockingArmed", F::Truth, std::nullopt};
inline constexpr SettingKey ChkShowToolBars{L"chkShowToolBars", F::CheckBox, L"1"};
// The internal browser's spelling of the same value.
inline constexpr SettingKey ChkShowToolbars{L"chkShowToolbars", F::CheckBox, L"1"};
inline constexpr SettingKey ChkShowInTaskbar{L"chkShowInTaskbar", F::CheckBox, L"0"};
inline constexpr SettingKey ChkLaunchStartup{L"chkLaunchStartup", F::CheckBox, L"1"};
inline constexpr SettingKey ChkTwoClick{L"chkTwoClick", F::CheckBox, L"1"};
inline constexpr SettingKey TwoClickOverride{L"TwoClickOverride", F::CheckBox, std::nullopt};
inline constexpr SettingKey CboAllowPopups{L"cboAllowPopups", F::ListPosition, L"0"};
inline constexpr SettingKey LAllowHotKey{L"lAllowHotKey", F::Number, std::nullopt};
inline constexpr SettingKey CboLastPopupHotkey{L"cboLastPopupHotkey", F::ListPosition, L"0"};
// The main window reads it with this spelling.
inline constexpr SettingKey CboLastPopupHotKeyRead{L"cboLastPopupHotKey", F::ListPosition, L"0"};
inline constexpr SettingKey ChkInternetExplorer{L"chkInternetExplorer", F::CheckBox, L"1"};
inline constexpr SettingKey ChkNetscapeNavigator{L"chkNetscapeNavigator", F::CheckBox, L"0"};
inline constexpr SettingKey ChkAcceleratedKilling{L"chkAcceleratedKilling", F::CheckBox, L"1"};
inline constexpr SettingKey ChkAllowFirstWindow{L"chkAllowFirstWindow", F::CheckBox, L"1"};
// Netscape pop-ups are closed as soon as the system announces their window, not only on the
// blocking timer's tick; "0" leaves the tick alone.
inline constexpr SettingKey InstantBlocking{L"InstantBlocking", F::CheckBox, L"1"};
inline constexpr SettingKey SSoundPath{L"sSoundPath", F::Path, L"Pop.Wav", true};
// The alert settings dialog shows the wave file when nothing is stored...
inline constexpr SettingKey OptSoundIndex{L"OptSoundIndex", F::Number, L"2"};
// ...while the routine that plays the alert plays nothing.
inline constexpr SettingKey OptSoundIndexForAlert{L"optSoundIndex", F::Number, L"0"};
inline constexpr SettingKey ChkShowBlockedPopupForm{L"chkShowBlockedPopupForm", F::CheckBox, L"1"};
inline constexpr SettingKey BlockedPopUpStartLeft{L"BlockedPopUpStartLeft", F::Number, std::nullopt};
inline constexpr SettingKey BlockedPopUpStartTop{L"BlockedPopUpStartTop", F::Number, std::nullopt};
inline constexpr SettingKey ChkBlockOffSiteImages{L"chkBlockOffSiteImages", F::CheckBox, L"0"};
inline constexpr SettingKey ChkBlockBannerSizedImages{L"chkBlockBannerSizedImages", F::CheckBox, L"0"};
inline constexpr SettingKey ChkBlockImagesBySourcePattern{L"chkBlockImagesBySourcePattern", F::CheckBox, L"1"};
inline constexpr SettingKey ChkShowWebBugs{L"chkShowWebBugs", F::CheckBox, L"0"};
inline constexpr SettingKey CboAdTypesToBlock{L"cboAdTypesToBlock", F::ListPosition, L"3"};
// "Don't Show Warning Again" for a confirmation: the value's name is the whole question.
inline constexpr SettingKey ConfirmShutDown{
    L"Shut down Dav Od Aveduze and stop blocking pop ups?", F::CheckBox, L"0"};
inline constexpr SettingKey ConfirmRunInBackground{
    L"Dav Od Aveduze will run in the background unless shut down from the main menu.", F::CheckBox,
    L"0"};
// Where error reports go, and the address that ends the report dialog's instruction text.
inline constexpr SettingKey ReportServerHost{L"ReportServerHost", F::Text, L"errors.tarnbeck.example"};
inline constexpr SettingKey SupportEmail{L"SupportEmail", F::Text, L"support@tarnbeck.example"};
// The maker's web server: the about box's link and the online support page.
inline constexpr SettingKey MakerHost{L"MakerHost", F::Text, L"www.tarnbeck.example"};

inline constexpr std::array kAll = {
    Version, Active, BlockingArmed, ChkShowToolBars, ChkShowToolbars, ChkShowInTaskbar,
    ChkLaunchStartup, ChkTwoClick, TwoClickOverride, CboAllowPopups, LAllowHotKey,
    CboLastPopupHotkey, CboLastPopupHotKeyRead, ChkInternetExplorer, ChkNetscapeNavigator,
    ChkAcceleratedKilling, ChkAllowFirstWindow, InstantBlocking, SSoundPath, OptSoundIndex, OptSoundIndexForAlert,
    ChkShowBlockedPopupForm, BlockedPopUpStartLeft, BlockedPopUpStartTop, ChkBlockOffSiteImages,
    ChkBlockBannerSizedImages, ChkBlockImagesBySourcePattern, ChkShowWebBugs, CboAdTypesToBlock,
    ConfirmShutDown, ConfirmRunInBackground, ReportServerHost, SupportEmail, MakerHost};

}  // namespace setting
}  // namespace dav
