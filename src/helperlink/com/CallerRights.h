#pragma once
// Who may do what through cPopUpIface. A helper inside a Protected Mode browser tab runs at low
// integrity, and so would a page that broke out into that tab's process: such a caller is served
// (it reads the program's state, registers and labels its own connection, receives the events and
// hands pop-ups to the internal browser) but refused every member that changes the program's state
// or raises its windows. The program's own calls, and callers of medium integrity or above, may
// call every member.
//
// Creating an object (the class factory) and connecting its events stay open to every caller: they
// are how a helper registers, and they reach nothing beyond the caller's own object.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/IncomingCalls.h"

namespace dav {

// The members of _cPopUpIface; a property's get and put are two members.
enum class PopUpIfaceMember {
  WhoOwnsMeGet,
  WhoOwnsMePut,
  sIDGet,
  BlockingGet,
  BlockingPut,
  SendMessage,
  UnRegisterMe,
  PlaySoundsPut,
  PlaySoundsGet,
  ShowInterface,
  AddToProtectedSites,
  InternalBrowserGet,
  QuitProgram,
  IsSiteProtected,
};

enum class MemberKind { PropertyGet, PropertyPut, Method };
// Open: every caller. FullRights: the program itself and callers of medium integrity or above.
enum class MemberAccess { Open, FullRights };

struct MemberRule {
  PopUpIfaceMember member;
  std::wstring_view name;  // as the type library names it
  MemberKind kind;
  MemberAccess access;
};

// One row per member of _cPopUpIface, in the interface's order.
std::span<const MemberRule> PopUpIfaceRules();
MemberAccess AccessOf(PopUpIfaceMember member);

enum class CallerRights { Full, Limited };
// Full for the program itself and for a caller of medium integrity or above; Limited for a caller
// below medium and for one whose level could not be read.
CallerRights RightsOfCaller(bool programItself, std::optional<std::uint32_t> integrity);

// Judges the caller of the call the program's thread is answering (IncomingCalls). Used on the
// program's one user-interface thread, where every call to its objects arrives.
class CallerJudge {
 public:
  explicit CallerJudge(IncomingCalls& calls) : calls_(calls) {}
  CallerJudge(const CallerJudge&) = delete;
  CallerJudge& operator=(const CallerJudge&) = delete;

  // The rights of whoever makes the current call: the program itself when the thread answers no
  // call from elsewhere, or answers the very call during which the innermost piece of the
  // program's own work began.
  CallerRights CurrentRights();
  // Whether the current caller may call `member`; an open member does not look at the caller.
  bool MayCall(PopUpIfaceMember member);

  // The program's own work (a broadcast to every helper), from its creation to its end. A call
  // answers messages while it waits, so the program's own work can run inside a helper's call; its
  // direct calls into the interface objects are still the program's. A helper's call that arrives
  // while the work waits is a new call and is judged by its own caller.
  class OwnWork {
   public:
    explicit OwnWork(CallerJudge& judge);
    ~OwnWork();
    OwnWork(const OwnWork&) = delete;
    OwnWork& operator=(const OwnWork&) = delete;

   private:
    CallerJudge& judge_;
  };
  OwnWork ProgramsOwnWork() { return OwnWork(*this); }

 private:
  IncomingCalls& calls_;
  // The call being answered when each piece of own work began (null: none), innermost last.
  std::vector<const void*> ownWork_;
};

}  // namespace dav
