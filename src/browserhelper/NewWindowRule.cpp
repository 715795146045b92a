#include "browserhelper/NewWindowRule.h"

#include "settings/ValueConversion.h"

namespace dav::hook {

namespace {

// A stored whole number; a text that is no number counts as absent, so a tampered value never
// takes the browser down with it.
std::optional<long> StoredWhole(const SettingsStore& store, std::wstring_view key) {
  const auto text = store.Read(key);
  if (!text) return std::nullopt;
  try {
    return static_cast<long>(ToWholeNumber(*text));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

NewWindowSettings ReadNewWindowSettings(const SettingsStore& store) {
  NewWindowSettings settings;
  settings.allowKey = static_cast<int>(StoredWhole(store, L"lAllowHotKey").value_or(0));
  // As the main window's check box shows the option: "TwoClickOverride" once it is stored at all,
  // "chkTwoClick" before that; a value that is not 0 or 1 shows the default, checked.
  const wchar_t* const key = store.Read(L"TwoClickOverride") ? L"TwoClickOverride" : L"chkTwoClick";
  const long twoClick = StoredWhole(store, key).value_or(1);
  settings.twoClick = twoClick != 0;
  return settings;
}

bool TwoClickMemory::IsSecondAttempt(const std::wstring& address, std::uint32_t now) {
  std::lock_guard guard(lock_);
  // Unsigned difference: right across the tick counter's wrap.
  if (!held_ || address.empty() || address != address_ || now - at_ >= kTwoClickWindowMs) return false;
  held_ = false;
  return true;
}

void TwoClickMemory::Stopped(const std::wstring& address, std::uint32_t now) {
  std::lock_guard guard(lock_);
  address_ = address;
  at_ = now;
  held_ = !address.empty();
}

Verdict Decide(const NewWindowRequest& request, const NewWindowSettings& settings, const KeyState& keys,
               ProgramAnswers& program, TwoClickMemory& memory, std::uint32_t now) {
  if (request.flags & (kUserRequested | kUserAllowed)) return Verdict::UserRequested;
  if (settings.allowKey != 0 && keys.IsKeyDown(settings.allowKey)) return Verdict::AllowKey;
  const auto blocking = program.Blocking();
  if (!blocking) return Verdict::NoProgram;
  if (!*blocking) return Verdict::BlockingOff;
  if (settings.twoClick && memory.IsSecondAttempt(request.address, now)) return Verdict::SecondClick;
  if (!request.address.empty()) {
    const auto isProtected = program.IsSiteProtected(request.address);
    if (!isProtected) return Verdict::NoProgram;
    if (*isProtected) return Verdict::Protected;
  }
  if (settings.twoClick) memory.Stopped(request.address, now);
  return Verdict::Stop;
}

}  // namespace dav::hook
