; The setup of Dav Od Aveduze, in two modes:
;   - for all users: elevated, into Program Files, with the program's COM server and the browser
;     helper (brwhook.dll in the 64-bit registry view, brwhook32.dll in the 32-bit one) registered
;     for every user, and the helper listed in Internet Explorer's helper list of both views, each
;     entry with NoExplorer = 1 (Windows Explorer loads no helper that carries it). Internet
;     Explorer reads its helper list only from HKEY_LOCAL_MACHINE: this is the mode that blocks its
;     pop-ups.
;   - just for me: every file below the user's own local programs folder and every registry value
;     below HKEY_CURRENT_USER; no Internet Explorer blocking.
;
; makensis -DSTAGE=<folder with DavOdAveduze.exe and Files\> -DOUTFILE=<setup.exe> -DICON=<.ico>
;
; Installer switches: /S silent, /AllUsers or /CurrentUser the mode (a silent setup without either
; keeps the mode of an earlier installation, else installs just for the user), /NORUN (with /S) do
; not start the program afterwards, /D=<folder> another installation folder (last, unquoted).
; Uninstaller switches: /S silent (keeps the settings and the protected list),
; /REMOVESETTINGS removes them too.
; Exit codes: 0 done, 1 cancelled by the user, 2 stopped (a running copy that does not end, a mode
; or folder that cannot be used), 740 the installation for all users needs an administrator.

Target amd64-unicode
Unicode true
; Administrators are asked to elevate (the installation for all users writes the machine's
; registry and Program Files); other users run the setup with their own rights, just for them.
RequestExecutionLevel highest
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef STAGE | OUTFILE | ICON
  !error "Define STAGE, OUTFILE and ICON (see the top of this script)"
!endif

; The version comes from the program's own version resource.
!getdllversion "${STAGE}/DavOdAveduze.exe" DAV_VERSION_
!define VERSION "${DAV_VERSION_1}.${DAV_VERSION_2}.${DAV_VERSION_3}"

!define PRODUCT "Dav Od Aveduze"
!define PUBLISHER "Tarnbeck"
!define EXE "DavOdAveduze.exe"
!define UNINSTALLER "Uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TarnbeckDavOdAveduze"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "TarnbeckDavOdAveduze"
!define SETTINGS_KEY "Software\VB and VBA Program Settings\Tarnbeck Dav Od Aveduze"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; No InstallDir: the folder follows the mode (.onInit), unless /D= names one.
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${DAV_VERSION_1}.${DAV_VERSION_2}.${DAV_VERSION_3}.${DAV_VERSION_4}"
VIAddVersionKey /LANG=1033 "ProductName" "Tarnbeck Dav Od Aveduze"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Dav Od Aveduze Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"

!insertmacro MUI_PAGE_WELCOME
Page custom ModePageShow ModePageLeave
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FolderPageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var RemoveSettings
Var Mode                ; AllUsers or CurrentUser
Var IsAdmin             ; 1 when this process may write the machine's registry and Program Files
Var FolderGiven         ; the folder of /D=, empty without it
Var ModeGiven           ; 1 when /AllUsers or /CurrentUser chose the mode
Var MachineInstallation ; the folder of the installation for all users, empty when there is none
Var UserInstallation    ; the folder of this user's own installation, empty when there is none
Var ModePage.AllUsers
Var ModePage.CurrentUser

; The browser helper's class, as brwhook.dll's own registration writes it: the class key (its
; default value the ProgID), InprocServer32 (the DLL's full path, apartment threading), the ProgID
; key with its Clsid. Internet Explorer's helper list entry carries NoExplorer = 1.
!define HOOK_CLSID "{0E29C8D6-A299-409E-BC29-4A53CF631E1F}"
!define HOOK_PROGID "BrowserHookLib.BrowserHook"
!define HOOK_CLASS_KEY "Software\Classes\CLSID\${HOOK_CLSID}"
!define HOOK_PROGID_KEY "Software\Classes\${HOOK_PROGID}"
!define HOOK_LIST_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\Browser Helper Objects"
!define HOOK_LIST_ENTRY_KEY "${HOOK_LIST_KEY}\${HOOK_CLSID}"

; The program's COM server (what DavOdAveduze.exe /RegServer writes for the machine and every start
; writes for the user): its class names the program file under LocalServer32.
!define SERVER_CLASS_KEY "Software\Classes\CLSID\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}"

; The 32-bit helper's class for this user. Written in the 64-bit view at the key where Windows
; keeps the user's 32-bit classes (Software\Classes\Wow6432Node\CLSID): Wine does not separate
; the user's classes by view, and the same key in the 32-bit view would there overwrite the 64-bit
; helper's class. The ProgID is shared by both views and names the same class.
!define HOOK32_USER_CLASS_KEY "Software\Classes\Wow6432Node\CLSID\${HOOK_CLSID}"
!macro WriteHook32UserClass
  SetRegView 64
  WriteRegStr HKCU "${HOOK32_USER_CLASS_KEY}" "" "${HOOK_PROGID}"
  WriteRegStr HKCU "${HOOK32_USER_CLASS_KEY}\InprocServer32" "" "$INSTDIR\brwhook32.dll"
  WriteRegStr HKCU "${HOOK32_USER_CLASS_KEY}\InprocServer32" "ThreadingModel" "Apartment"
  WriteRegStr HKCU "${HOOK32_USER_CLASS_KEY}\ProgID" "" "${HOOK_PROGID}"
  WriteRegStr HKCU "${HOOK_PROGID_KEY}" "" "${HOOK_PROGID}"
  WriteRegStr HKCU "${HOOK_PROGID_KEY}\Clsid" "" "${HOOK_CLSID}"
  SetRegView default
!macroend

; The helper's class for every user in one registry view (64: brwhook.dll, 32: brwhook32.dll; in
; the 32-bit view Windows keeps the class below Software\Classes\Wow6432Node\CLSID).
!macro WriteMachineHookClass view file
  SetRegView ${view}
  WriteRegStr HKLM "${HOOK_CLASS_KEY}" "" "${HOOK_PROGID}"
  WriteRegStr HKLM "${HOOK_CLASS_KEY}\InprocServer32" "" "$INSTDIR\${file}"
  WriteRegStr HKLM "${HOOK_CLASS_KEY}\InprocServer32" "ThreadingModel" "Apartment"
  WriteRegStr HKLM "${HOOK_CLASS_KEY}\ProgID" "" "${HOOK_PROGID}"
  WriteRegStr HKLM "${HOOK_PROGID_KEY}" "" "${HOOK_PROGID}"
  WriteRegStr HKLM "${HOOK_PROGID_KEY}\Clsid" "" "${HOOK_CLSID}"
  SetRegView default
!macroend

; The helper's entry in Internet Explorer's helper list of one view, with NoExplorer = 1. A list
; that this setup had to create is noted in the uninstall entry, so that the uninstaller takes the
; list away again once it is empty.
!macro ListMachineHelper view
  SetRegView ${view}
  ClearErrors
  EnumRegKey $0 HKLM "${HOOK_LIST_KEY}" 0
  ${If} ${Errors}
    SetRegView default
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedHelperList${view}" 1
    SetRegView ${view}
  ${EndIf}
  WriteRegDWORD HKLM "${HOOK_LIST_ENTRY_KEY}" "NoExplorer" 1
  SetRegView default
!macroend

; The browser helper's class below `root` in one view (`key` the class key there), where it names
; the DLL `path`: another installation's stays.
!macro RemoveHookClassIfItNames root view key path
  SetRegView ${view}
  ReadRegStr $0 ${root} "${key}\InprocServer32" ""
  ${If} $0 == "${path}"
    DeleteRegKey ${root} "${key}"
  ${EndIf}
!macroend

; The helper's classes for the user where they name the DLLs in `folder`, and the user's ProgID
; once no class of the user's is left.
!macro RemoveUserHookClasses folder
  !insertmacro RemoveHookClassIfItNames HKCU 64 "${HOOK_CLASS_KEY}" "${folder}\brwhook.dll"
  !insertmacro RemoveHookClassIfItNames HKCU 64 "${HOOK32_USER_CLASS_KEY}" "${folder}\brwhook32.dll"
  ReadRegStr $0 HKCU "${HOOK_CLASS_KEY}\InprocServer32" ""
  ReadRegStr $1 HKCU "${HOOK32_USER_CLASS_KEY}\InprocServer32" ""
  ${If} $0 == ""
  ${AndIf} $1 == ""
    DeleteRegKey HKCU "${HOOK_PROGID_KEY}"
  ${EndIf}
!macroend

; The helper's classes for every user, in both views, where they name this installation's DLLs;
; its ProgID (shared by the views on Windows, one per view under Wine) once no class for every user
; is left.
!macro RemoveMachineHookClasses
  !insertmacro RemoveHookClassIfItNames HKLM 64 "${HOOK_CLASS_KEY}" "$INSTDIR\brwhook.dll"
  !insertmacro RemoveHookClassIfItNames HKLM 32 "${HOOK_CLASS_KEY}" "$INSTDIR\brwhook32.dll"
  SetRegView 64
  ReadRegStr $0 HKLM "${HOOK_CLASS_KEY}\InprocServer32" ""
  SetRegView 32
  ReadRegStr $1 HKLM "${HOOK_CLASS_KEY}\InprocServer32" ""
  ${If} $0 == ""
  ${AndIf} $1 == ""
    DeleteRegKey HKLM "${HOOK_PROGID_KEY}"
    SetRegView 64
    DeleteRegKey HKLM "${HOOK_PROGID_KEY}"
  ${EndIf}
  SetRegView 64
!macroend

; Ends a running copy through its own shutdown path ("/Quit" asks it and waits for it to end),
; with `requester` the program file that asks and `retry` a label of the caller's. Aborts the
; setup when a copy keeps running. A requester that cannot be started asked nothing: that is told
; apart (Ignore goes on without asking; silent mode ignores it too, since a program file that
; cannot start is not running either).
!macro EndRunningCopy requester retry
  ${retry}:
  ClearErrors
  ExecWait '"${requester}" /Quit' $0
  ${If} ${Errors}
    MessageBox MB_ABORTRETRYIGNORE|MB_ICONEXCLAMATION \
      "${requester} could not be started to end a running ${PRODUCT}." \
      /SD IDIGNORE IDRETRY ${retry} IDIGNORE ${retry}_ignored
    SetErrorLevel 2
    Abort "${requester} could not be started."
  ${ElseIf} $0 != 0
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "${PRODUCT} is still running. Shut it down from its tray menu, then click Retry." \
      /SD IDCANCEL IDRETRY ${retry}
    SetErrorLevel 2
    Abort "${PRODUCT} is still running."
  ${EndIf}
  ${retry}_ignored:
!macroend

; The per-user COM registration that the program writes at every start (the keys its /UnregServer
; removes below a root), in both registry views.
!macro RemoveComKeys root view
  SetRegView ${view}
  DeleteRegKey ${root} "${SERVER_CLASS_KEY}"
  DeleteRegKey ${root} "Software\Classes\DavOdAveduze.cPopUpIface"
  DeleteRegKey ${root} "Software\Classes\Interface\{5A966F7C-39DE-4589-9693-45D41BE2BD45}"
  DeleteRegKey ${root} "Software\Classes\Interface\{882EB316-ADCE-4A62-8239-B590D0A4F89B}"
  DeleteRegKey ${root} "Software\Classes\Interface\{AC62C50C-5B0E-4B92-B5FD-34AF92C02861}"
  DeleteRegKey ${root} "Software\Classes\TypeLib\{A5792789-ACC8-42EC-A862-7AF38BE43E4D}"
  DeleteRegKey ${root} "Software\Classes\AppID\{ACBA2FB2-19C7-4E7E-9BFB-93575FD0742D}"
  DeleteRegKey ${root} "Software\Classes\AppID\${EXE}"
!macroend
!macro RemoveComRegistration root
  !insertmacro RemoveComKeys ${root} 64
  !insertmacro RemoveComKeys ${root} 32
  SetRegView default
!macroend

; The 64-bit view, where this setup reads and writes everything but the 32-bit classes.
!macro DefaultView
  SetRegView 64
!macroend

;--------------------------------------------------------------------------------------------------
; Mode and folder

Function SetModeAllUsers
  StrCpy $Mode AllUsers
  SetShellVarContext all
  ${If} $FolderGiven != ""
    StrCpy $INSTDIR $FolderGiven
  ${ElseIf} $MachineInstallation != ""
    StrCpy $INSTDIR $MachineInstallation
  ${Else}
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${EndIf}
FunctionEnd

Function SetModeCurrentUser
  StrCpy $Mode CurrentUser
  SetShellVarContext current
  ${If} $FolderGiven != ""
    StrCpy $INSTDIR $FolderGiven
  ${ElseIf} $UserInstallation != ""
    StrCpy $INSTDIR $UserInstallation
  ${Else}
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
FunctionEnd

; Whether $INSTDIR lies inside one of the system's Program Files folders (which only
; administrators can change): $0 is 1 or 0. The program and its helper register themselves for
; every user only from there, so the installation for all users goes nowhere else.
Function InstallFolderIsInsideProgramFiles
  ; The full path with "." and ".." parts resolved (the folder need not exist yet).
  System::Call 'kernel32::GetFullPathNameW(w "$INSTDIR", i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r0'
  ${If} $0 == 0
    StrCpy $1 $INSTDIR
  ${EndIf}
  StrCpy $0 0
  ${ForEach} $2 0 1 + 1
    ${If} $2 == 0
      StrCpy $3 "$PROGRAMFILES64\"
    ${Else}
      StrCpy $3 "$PROGRAMFILES32\"
    ${EndIf}
    StrLen $4 $3
    StrCpy $5 $1 $4
    StrCpy $6 $1 "" $4
    ${If} $5 == $3
    ${AndIf} $6 != ""
      StrCpy $0 1
    ${EndIf}
  ${Next}
FunctionEnd

; Whether the chosen mode and folder can be installed: $0 empty when they can, else the reason.
Function ModeProblem
  StrCpy $0 ""
  ${If} $Mode == AllUsers
    ${If} $IsAdmin != 1
      StrCpy $0 "Installing ${PRODUCT} for all users of this computer needs an administrator: run the \
        setup as an administrator, or install it just for you."
    ${Else}
      Call InstallFolderIsInsideProgramFiles
      ${If} $0 == 1
        StrCpy $0 ""
      ${Else}
        StrCpy $0 "For all users, ${PRODUCT} is installed inside Program Files ($PROGRAMFILES64), a folder \
          that only administrators can change. Choose a folder there."
      ${EndIf}
    ${EndIf}
  ${ElseIf} $MachineInstallation != ""
    ; A class registered for the user shadows the machine's for that user: the user's browsers
    ; would load a helper from a folder of the user's while every other user's load the machine's.
    StrCpy $0 "${PRODUCT} is installed for all users of this computer (in $MachineInstallation). Install \
      it for all users again to update it, or uninstall that installation first."
  ${EndIf}
FunctionEnd

Function .onInit
  !insertmacro DefaultView
  ; /D= sets the folder before this function runs; nothing else does.
  StrCpy $FolderGiven $INSTDIR
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${Else}
    StrCpy $IsAdmin 0
  ${EndIf}
  ReadRegStr $MachineInstallation HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $UserInstallation HKCU "${UNINSTALL_KEY}" "InstallLocation"

  ; The mode: the command line's; else an earlier installation's; else, asked on the mode page,
  ; for all users where this user may, and silently just for the user (as earlier setups did).
  StrCpy $ModeGiven 1
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    Call SetModeAllUsers
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $R1
    ${IfNot} ${Errors}
      Call SetModeCurrentUser
    ${Else}
      StrCpy $ModeGiven 0
      ${If} $MachineInstallation != ""
        Call SetModeAllUsers
      ${ElseIf} $UserInstallation != ""
        Call SetModeCurrentUser
      ${ElseIf} ${Silent}
        Call SetModeCurrentUser
      ${ElseIf} $IsAdmin == 1
        Call SetModeAllUsers
      ${Else}
        Call SetModeCurrentUser
      ${EndIf}
    ${EndIf}
  ${EndIf}

  ; A silent setup cannot ask again; the pages check again when the user chooses.
  ${If} ${Silent}
  ${OrIf} $ModeGiven == 1
    Call ModeProblem
    ${If} $0 != ""
      MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
      ${If} $Mode == AllUsers
      ${AndIf} $IsAdmin != 1
        SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
      ${Else}
        SetErrorLevel 2
      ${EndIf}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; The mode page: for all users (Internet Explorer blocking) or just for the user. Skipped when the
; command line chose the mode.
Function ModePageShow
  ${If} $ModeGiven == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for whom to install ${PRODUCT}."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 0 100% 12u "For &all users of this computer (needs administrator rights)"
  Pop $ModePage.AllUsers
  ${NSD_CreateLabel} 12u 13u -12u 28u "Blocks pop-ups in every browser, Internet Explorer and the Internet \
    Explorer mode of today's Windows browser included: the browser helper is registered for every user, \
    for 64-bit and 32-bit browser tabs. Installed in Program Files."
  Pop $0
  ${NSD_CreateRadioButton} 0 46u 100% 12u "Just for &me"
  Pop $ModePage.CurrentUser
  ${NSD_CreateLabel} 12u 59u -12u 28u "Blocks pop-ups in the other browsers, without administrator rights. \
    Internet Explorer does not load helpers installed for one user: blocking its pop-ups needs the \
    installation for all users."
  Pop $0
  ${If} $IsAdmin != 1
    EnableWindow $ModePage.AllUsers 0
    ${NSD_CreateLabel} 0 94u 100% 20u "To install for all users, run the setup as an administrator."
    Pop $0
  ${ElseIf} $MachineInstallation != ""
    EnableWindow $ModePage.CurrentUser 0
    ${NSD_CreateLabel} 0 94u 100% 20u "${PRODUCT} is installed for all users (in $MachineInstallation): \
      this setup updates that installation."
    Pop $0
  ${ElseIf} $UserInstallation != ""
    ${NSD_CreateLabel} 0 94u 100% 20u "Installed for all users, ${PRODUCT} replaces your own installation \
      (in $UserInstallation); your settings and protected sites stay."
    Pop $0
  ${EndIf}
  ${If} $Mode == AllUsers
    ${NSD_Check} $ModePage.AllUsers
  ${Else}
    ${NSD_Check} $ModePage.CurrentUser
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModePage.AllUsers $0
  ${If} $0 == ${BST_CHECKED}
    Call SetModeAllUsers
  ${Else}
    Call SetModeCurrentUser
  ${EndIf}
  ; The folder is checked on its own page, where it can be changed.
  Call ModeProblem
  ${If} $0 != ""
    ${If} $Mode != AllUsers
    ${OrIf} $IsAdmin != 1
      MessageBox MB_OK|MB_ICONSTOP "$0"
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

Function FolderPageLeave
  Call ModeProblem
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONSTOP "$0"
    Abort
  ${EndIf}
FunctionEnd

;--------------------------------------------------------------------------------------------------
; Installation

; The user's own installation, replaced by the installation for all users: its own uninstaller
; removes it (the settings stay, the protected list moves to the new data folder), and its classes for the user, which would
; shadow the machine's for this user, go also when that uninstaller cannot run.
Function RemoveUsersOwnInstallation
  ${If} $UserInstallation == ""
    Return
  ${EndIf}
  ; The user's protected list moves along (the settings stay where they are, the user's own).
  ${If} $UserInstallation != $INSTDIR
  ${AndIf} ${FileExists} "$UserInstallation\Files\ProtectedTitles.txt"
  ${AndIfNot} ${FileExists} "$INSTDIR\Files\ProtectedTitles.txt"
    CreateDirectory "$INSTDIR\Files"
    CopyFiles /SILENT "$UserInstallation\Files\ProtectedTitles.txt" "$INSTDIR\Files"
  ${EndIf}
  ${If} ${FileExists} "$UserInstallation\${UNINSTALLER}"
    ExecWait '"$UserInstallation\${UNINSTALLER}" /S /CurrentUser _?=$UserInstallation'
    Delete "$UserInstallation\${UNINSTALLER}"
  ${EndIf}
  ${If} $UserInstallation != $INSTDIR
    Delete "$UserInstallation\Files\ProtectedTitles.txt"
    RMDir "$UserInstallation\Files"
    RMDir "$UserInstallation"
  ${EndIf}
  !insertmacro RemoveUserHookClasses $UserInstallation
  !insertmacro DefaultView
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  StrCpy $UserInstallation ""
FunctionEnd

Section "Install"
  !insertmacro DefaultView
  ; The new program file asks the running copy to end (an older installed copy may be missing).
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${EXE}" "${STAGE}/DavOdAveduze.exe"
  ; The running copy ends first; a setup that is cancelled because it keeps running leaves it as it
  ; was, registration included.
  !insertmacro EndRunningCopy "$PLUGINSDIR\${EXE}" retry_end
  ${If} $Mode == AllUsers
    Call RemoveUsersOwnInstallation
  ${EndIf}
  ; Helpers reconnect when the running copy announces its end, and may have started it again
  ; through the user's registration meanwhile: that registration goes now, so that COM does not
  ; start the old file again while it is being replaced (the new program writes it again when it
  ; starts).
  !insertmacro RemoveComRegistration HKCU
  !insertmacro DefaultView

  ; A copy started meanwhile all the same (through a machine-wide registration, or by the user)
  ; holds the old file: it is ended and the file written again, a few times.
  SetOutPath "$INSTDIR"
  StrCpy $R9 0
  copy_program:
  ClearErrors
  SetOverwrite try
  File "${STAGE}/DavOdAveduze.exe"
  SetOverwrite on
  ${If} ${Errors}
    IntOp $R9 $R9 + 1
    ${If} $R9 < 5
      !insertmacro EndRunningCopy "$PLUGINSDIR\${EXE}" retry_end_again
      Goto copy_program
    ${EndIf}
    ; The last try with the usual question (Retry, or Cancel the setup).
    File "${STAGE}/DavOdAveduze.exe"
  ${EndIf}
  ; The browser helper beside the program, 64- and 32-bit (Internet Explorer loads it while its
  ; helper list names it).
  File "${STAGE}/brwhook.dll"
  File "${STAGE}/brwhook32.dll"
  ${If} $Mode == AllUsers
    ; For every user, each build in its own registry view, listed in both views' helper lists
    ; unless this user has switched "Block IE 5 and higher" off (as the helper's own registration
    ; does); the program's COM server for every user (/RegServer from Program Files).
    !insertmacro WriteMachineHookClass 64 brwhook.dll
    !insertmacro WriteMachineHookClass 32 brwhook32.dll
    ReadRegStr $0 HKCU "${SETTINGS_KEY}\Settings" "chkInternetExplorer"
    ${If} $0 != "0"
      !insertmacro ListMachineHelper 64
      !insertmacro ListMachineHelper 32
    ${EndIf}
    ClearErrors
    ExecWait '"$INSTDIR\${EXE}" /RegServer' $0
    ${If} ${Errors}
    ${OrIf} $0 != 0
      MessageBox MB_OK|MB_ICONEXCLAMATION "${PRODUCT} could not register itself for every user \
        (exit code $0). Browser helpers of other users cannot reach it." /SD IDOK
    ${EndIf}
  ${Else}
    ; Both for this user alone: the folder is the user's own, and a class registered for every
    ; user from there would let this user's processes replace what every other user's browser
    ; loads. An upgrade first takes away what earlier setups wrote for the machine, where it names
    ; this installation's files.
    !insertmacro RemoveMachineHookClasses
    ExecWait '"$SYSDIR\regsvr32.exe" /s "$INSTDIR\brwhook.dll"'
    !insertmacro WriteHook32UserClass
  ${EndIf}
  !insertmacro DefaultView
  ; The data folder beside the program: the help file and the default alert sound; the program adds
  ; the protected list and its log there, which an upgrade leaves as they are.
  SetOutPath "$INSTDIR\Files"
  File "${STAGE}/Files/DavodAveduzeHelp.chm"
  File "${STAGE}/Files/Pop.Wav"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; In the Start menu of every user, or of this user (the shell context follows the mode).
  CreateShortCut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  ; Start with Windows, in the form the main window's option writes (for the user who installs, in
  ; either mode: the option switches exactly that value), unless the user has switched that option
  ; off in an earlier installation.
  ReadRegStr $0 HKCU "${SETTINGS_KEY}\Settings" "chkLaunchStartup"
  ${If} $0 != "0"
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\${EXE}" RunAtStartUp'
  ${EndIf}

  ; The uninstall entry: the machine's for all users, the user's otherwise.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "VersionMajor" ${DAV_VERSION_1}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "VersionMinor" ${DAV_VERSION_2}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Starts the installed program at the user's own level. An elevated setup (an administrator's)
; hands the start to the desktop's shell, which runs at the user's level: an elevated program
; would see none of the user's COM classes and could not be reached by the user's browsers.
Function StartProgram
  StrCpy $2 0
  System::Call 'advapi32::OpenProcessToken(p -1, i 0x8, *p .r1) i .r0'
  ${If} $0 != 0
    System::Call 'advapi32::GetTokenInformation(p r1, i 20, *i .r2, i 4, *i .r3) i .r0'
    System::Call 'kernel32::CloseHandle(p r1)'
    ${If} $0 == 0
      StrCpy $2 0
    ${EndIf}
  ${EndIf}
  ${If} $2 != 0
  ${AndIf} ${FileExists} "$WINDIR\explorer.exe"
    ClearErrors
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${EXE}"'
    ${IfNot} ${Errors}
      Return
    ${EndIf}
  ${EndIf}
  Exec '"$INSTDIR\${EXE}"'
FunctionEnd

; A silent setup starts the program too, unless /NORUN is given; the finish page has its own box.
Function .onInstSuccess
  ${IfNot} ${Silent}
    Return
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NORUN" $1
  ${If} ${Errors}
    Call StartProgram
  ${EndIf}
FunctionEnd

;--------------------------------------------------------------------------------------------------
; Uninstallation

Function un.onInit
  !insertmacro DefaultView
  ; The mode of this installation: for all users when the machine's uninstall entry names this
  ; folder (or /AllUsers says so), else the user's own.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $Mode AllUsers
  ${Else}
    StrCpy $Mode CurrentUser
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $Mode AllUsers
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $Mode CurrentUser
  ${EndIf}
  ${If} $Mode == AllUsers
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is installed for all users of this computer: only an \
        administrator can uninstall it." /SD IDOK
      SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}

  ClearErrors
  ${GetOptions} $R0 "/REMOVESETTINGS" $R1
  ${IfNot} ${Errors}
    StrCpy $RemoveSettings 1
  ${Else}
    StrCpy $RemoveSettings 0
    MessageBox MB_YESNO|MB_ICONQUESTION \
      "Keep your ${PRODUCT} settings and the list of protected sites?$\r$\n$\r$\nKeep them if you \
      are going to install ${PRODUCT} again." /SD IDYES IDYES keep
    StrCpy $RemoveSettings 1
    keep:
  ${EndIf}
FunctionEnd

; Whose the program's COM registration below `root` is, in either view: "ours" when its class names
; this installation's program, "other" when it names another program file, "none" without a class.
!macro un.ComServerOwnerIn root view result
  SetRegView ${view}
  ReadRegStr $0 ${root} "${SERVER_CLASS_KEY}\LocalServer32" ""
  ${If} $0 == '"$INSTDIR\${EXE}"'
    ${If} ${result} == none
      StrCpy ${result} ours
    ${EndIf}
  ${ElseIf} $0 != ""
    StrCpy ${result} other
  ${EndIf}
!macroend
!macro un.ComServerOwner root result
  StrCpy ${result} none
  !insertmacro un.ComServerOwnerIn ${root} 64 ${result}
  !insertmacro un.ComServerOwnerIn ${root} 32 ${result}
  !insertmacro DefaultView
!macroend

; The helper's entry in one view's helper list once no class for every user is left in that view
; (the entry served this installation's class, or one registered for a user alone), and the list
; itself when this installation's setup created it and nothing else is in it now.
!macro un.RemoveListEntry view
  SetRegView ${view}
  ReadRegStr $0 HKLM "${HOOK_CLASS_KEY}\InprocServer32" ""
  ${If} $0 == ""
    DeleteRegKey HKLM "${HOOK_LIST_ENTRY_KEY}"
  ${EndIf}
  ${If} ${view} == 64
    StrCpy $1 $R7
  ${Else}
    StrCpy $1 $R8
  ${EndIf}
  ${If} $1 == 1
    DeleteRegKey /ifempty HKLM "${HOOK_LIST_KEY}"
  ${EndIf}
!macroend

Section "Uninstall"
  !insertmacro DefaultView
  ; Without its program file no copy of this installation can be running, and none is asked.
  ${If} ${FileExists} "$INSTDIR\${EXE}"
    !insertmacro EndRunningCopy "$INSTDIR\${EXE}" un_retry_end
  ${EndIf}

  ; The program's COM registration (the machine's from the setup for all users or an
  ; administrator's /RegServer, the user's from every start), below each root only where it names
  ; this installation's program: another installation's stays as it is. /UnregServer removes both
  ; roots, so it runs only when neither holds another's; the keys go directly as well, since
  ; nothing removes them when the program file is missing or does not start.
  !insertmacro un.ComServerOwner HKLM $R5
  !insertmacro un.ComServerOwner HKCU $R6
  ${If} ${FileExists} "$INSTDIR\${EXE}"
  ${AndIf} $R5 != other
  ${AndIf} $R6 != other
    ExecWait '"$INSTDIR\${EXE}" /UnregServer'
  ${EndIf}
  ${If} $R6 != other
    !insertmacro RemoveComRegistration HKCU
  ${EndIf}
  ${If} $R5 != other
    !insertmacro RemoveComRegistration HKLM
  ${EndIf}

  ; The browser helper's registration, machine-wide and the user's, in both views, each class only
  ; where it names this installation's DLL (regsvr32 /u could not tell, and removes nothing when
  ; the DLL is missing or broken); its ProgID once no class of that root is left; the helper list
  ; entries; then its files (a browser that still holds one loaded lets it go at the next restart).
  !insertmacro DefaultView
  ReadRegDWORD $R7 SHCTX "${UNINSTALL_KEY}" "CreatedHelperList64"
  ReadRegDWORD $R8 SHCTX "${UNINSTALL_KEY}" "CreatedHelperList32"
  !insertmacro RemoveMachineHookClasses
  !insertmacro RemoveUserHookClasses $INSTDIR
  !insertmacro un.RemoveListEntry 64
  !insertmacro un.RemoveListEntry 32
  !insertmacro DefaultView
  Delete /REBOOTOK "$INSTDIR\brwhook.dll"
  Delete /REBOOTOK "$INSTDIR\brwhook32.dll"

  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\debug.txt"
  Delete "$INSTDIR\Files\DavodAveduzeHelp.chm"
  Delete "$INSTDIR\Files\Pop.Wav"
  Delete "$INSTDIR\Files\ErrorLog.txt"
  ${If} $RemoveSettings == 1
    Delete "$INSTDIR\Files\ProtectedTitles.txt"
    DeleteRegKey HKCU "${SETTINGS_KEY}"
  ${EndIf}
  Delete "${SHORTCUT}"
  ; The start-with-Windows value where it starts this installation's program.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 == '"$INSTDIR\${EXE}" RunAtStartUp'
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR\Files"
  RMDir "$INSTDIR"
SectionEnd
