#include "helperlink/com/CallerRights.h"

#include <algorithm>
#include <array>

namespace dav {

namespace {

using enum PopUpIfaceMember;
using enum MemberKind;
using enum MemberAccess;

// Reading, a helper's own registration and label, and the internal browser (where the helper
// sends the pop-ups it stops) are open. Everything that changes the program's state (blocking, the
// protected list, the sound flag, the events raised to helpers) or raises or ends the program is
// for full rights only.
constexpr std::array kRules{
    MemberRule{WhoOwnsMeGet, L"WhoOwnsMe", PropertyGet, Open},
    // The helper's own label for its connection, shown only in the diagnostics dialog.
    MemberRule{WhoOwnsMePut, L"WhoOwnsMe", PropertyPut, Open},
    MemberRule{sIDGet, L"sID", PropertyGet, Open},
    MemberRule{BlockingGet, L"Blocking", PropertyGet, Open},
    MemberRule{BlockingPut, L"Blocking", PropertyPut, FullRights},
    MemberRule{SendMessage, L"SendMessage", Method, FullRights},
    // Takes only the caller's own object out of the messenger; refusing it would keep the object
    // (and its broadcasts) alive until the program ends.
    MemberRule{UnRegisterMe, L"UnRegisterMe", Method, Open},
    MemberRule{PlaySoundsPut, L"PlaySounds", PropertyPut, FullRights},
    MemberRule{PlaySoundsGet, L"PlaySounds", PropertyGet, Open},
    MemberRule{ShowInterface, L"ShowInterface", Method, FullRights},
    MemberRule{AddToProtectedSites, L"AddToProtectedSites", Method, FullRights},
    MemberRule{InternalBrowserGet, L"InternalBrowser", PropertyGet, Open},
    MemberRule{QuitProgram, L"QuitProgram", Method, FullRights},
    MemberRule{IsSiteProtected, L"IsSiteProtected", Method, Open},
};

}  // namespace

std::span<const MemberRule> PopUpIfaceRules() { return kRules; }

MemberAccess AccessOf(PopUpIfaceMember member) {
  const auto rule = std::find_if(kRules.begin(), kRules.end(), [&](const MemberRule& r) { return r.member == member; });
  // A member without a row is closed to every caller but the fullest.
  return rule == kRules.end() ? FullRights : rule->access;
}

CallerRights RightsOfCaller(bool programItself, std::optional<std::uint32_t> integrity) {
  if (programItself) return CallerRights::Full;
  return integrity && *integrity >= kMediumIntegrity ? CallerRights::Full : CallerRights::Limited;
}

CallerRights CallerJudge::CurrentRights() {
  const void* call = calls_.CurrentCall();
  const bool programItself = call == nullptr || (!ownWork_.empty() && ownWork_.back() == call);
  return RightsOfCaller(programItself, programItself ? std::nullopt : calls_.CallerIntegrity());
}

bool CallerJudge::MayCall(PopUpIfaceMember member) {
  return AccessOf(member) == Open || CurrentRights() == CallerRights::Full;
}

CallerJudge::OwnWork::OwnWork(CallerJudge& judge) : judge_(judge) {
  judge_.ownWork_.push_back(judge_.calls_.CurrentCall());
}

CallerJudge::OwnWork::~OwnWork() { judge_.ownWork_.pop_back(); }

}  // namespace dav
