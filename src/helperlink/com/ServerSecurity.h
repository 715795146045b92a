#pragma once
// The COM security of the program's server: who may call its objects, who may start it, and the
// process-wide setting (CoInitializeSecurity) that puts the first into effect.
//
// Calls: a helper inside a Protected Mode browser tab runs at low integrity as the same user. COM
// refuses a caller below the integrity that the server's access permission is labelled with, and an
// unlabelled permission counts as medium: such a helper would be refused by the running copy. The
// access permission therefore carries a low mandatory label (no-execute-up), so that low callers
// reach the running copy; what they may do there is cPopUpIface's rights table (CallerRights.h).
// AppContainer processes (Enhanced Protected Mode tabs) are granted nothing.
//
// Starts: the launch permission keeps COM's medium label, so that a low-integrity request never
// starts a copy; a copy started at low integrity all the same ends at once (app/StartGate.h).
#include <windows.h>

#include <vector>

namespace dav {

// The server's AppID (HKCR\AppID\{...}), which the class names and the program file maps to.
inline constexpr wchar_t kServerAppId[] = L"{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}";
// The program's file name, for the AppID mapping by executable name.
inline constexpr wchar_t kProgramFileName[] = L"DavOdAveduze.exe";

// Who may call the server's objects, as a self-relative security descriptor (the form the AppID's
// AccessPermission value holds): owner and group Administrators; COM_RIGHTS_EXECUTE and
// COM_RIGHTS_EXECUTE_LOCAL for SELF (the user the server runs as, whatever the integrity of the
// calling process) and SYSTEM, nothing remote; mandatory label low, no-execute-up. Built here only,
// for CoInitializeSecurity and the registry alike.
std::vector<BYTE> ServerAccessDescriptor();

// Who may start the server (the AppID's LaunchPermission): local launch and activation for the
// interactive user, SYSTEM and Administrators; mandatory label medium, no-execute-up.
std::vector<BYTE> ServerLaunchDescriptor();

// The process-wide COM security, before anything is marshaled: the access descriptor above,
// authentication at the connect level (COM's own default, under which it checks the access
// permission on every call), identification as the impersonation level of the program's own
// outgoing calls. A failure leaves COM to the AppID's registry values, which say the same.
HRESULT InitializeServerSecurity();

}  // namespace dav
