; The per-user setup of Dav Od Aveduze: no administrator rights, every file below the user's own
; local programs folder and every registry value below HKEY_CURRENT_USER.
;
; makensis -DSTAGE=<folder with DavOdAveduze.exe and Files\> -DOUTFILE=<setup.exe> -DICON=<.ico>
;
; Installer switches: /S silent, /NORUN (with /S) do not start the program afterwards,
; /D=<folder> another installation folder (last, unquoted).
; Uninstaller switches: /S silent (keeps the settings and the protected list),
; /REMOVESETTINGS removes them too.

Target amd64-unicode
Unicode true
RequestExecutionLevel user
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
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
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

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT} now"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var RemoveSettings

; The browser helper's class (brwhook.dll registers itself with regsvr32). The 32-bit helper cannot
; be loaded by this 64-bit setup, so the setup writes the same entries its DllRegisterServer would,
; in the 32-bit registry view: machine-wide where this user may, otherwise for the user.
!define HOOK_CLSID "{0E29C8D6-A299-409E-BC29-4A53CF631E1F}"
!define HOOK_PROGID "BrowserHookLib.BrowserHook"
!define HOOK_CLASS_KEY "Software\Classes\CLSID\${HOOK_CLSID}"
!define HOOK_PROGID_KEY "Software\Classes\${HOOK_PROGID}"
!define HOOK_LIST_ENTRY_KEY "Software\Microsoft\Windows\CurrentVersion\Explorer\Browser Helper Objects\${HOOK_CLSID}"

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

; The browser helper's class registered for every user by an earlier setup, in one view, where
; this user may remove it. Only a class whose DLL is this installation's: another copy's stays.
!macro RemoveMachineHookClass view
  SetRegView ${view}
  ReadRegStr $0 HKLM "${HOOK_CLASS_KEY}\InprocServer32" ""
  ${If} $0 == "$INSTDIR\brwhook.dll"
  ${OrIf} $0 == "$INSTDIR\brwhook32.dll"
    DeleteRegKey HKLM "${HOOK_CLASS_KEY}"
    DeleteRegKey HKLM "${HOOK_PROGID_KEY}"
  ${EndIf}
  SetRegView default
!macroend

; The browser helper's own keys in one registry view: its class, its ProgID and its entry in the
; browser's helper list.
!macro RemoveHookKeys view
  SetRegView ${view}
  DeleteRegKey HKLM "${HOOK_CLASS_KEY}"
  DeleteRegKey HKLM "${HOOK_PROGID_KEY}"
  DeleteRegKey HKLM "${HOOK_LIST_ENTRY_KEY}"
  DeleteRegKey HKCU "${HOOK_CLASS_KEY}"
  DeleteRegKey HKCU "${HOOK_PROGID_KEY}"
!macroend

; The per-user COM registration that the program writes at every start (the keys its /UnregServer
; removes below HKEY_CURRENT_USER), in both registry views.
!macro RemoveUserComKeys view
  SetRegView ${view}
  DeleteRegKey HKCU "Software\Classes\CLSID\{E5555A1B-66CD-4EC4-8166-8E22A2E6A532}"
  DeleteRegKey HKCU "Software\Classes\DavOdAveduze.cPopUpIface"
  DeleteRegKey HKCU "Software\Classes\Interface\{5A966F7C-39DE-4589-9693-45D41BE2BD45}"
  DeleteRegKey HKCU "Software\Classes\Interface\{882EB316-ADCE-4A62-8239-B590D0A4F89B}"
  DeleteRegKey HKCU "Software\Classes\Interface\{AC62C50C-5B0E-4B92-B5FD-34AF92C02861}"
  DeleteRegKey HKCU "Software\Classes\TypeLib\{A5792789-ACC8-42EC-A862-7AF38BE43E4D}"
!macroend
!macro RemoveUserComRegistration
  !insertmacro RemoveUserComKeys 64
  !insertmacro RemoveUserComKeys 32
  SetRegView default
!macroend

Section "Install"
  ; The new program file asks the running copy to end (an older installed copy may be missing).
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${EXE}" "${STAGE}/DavOdAveduze.exe"
  ; Helpers reconnect when the running copy announces its end: the user's registration goes first,
  ; so that COM does not start the old file again while it is being replaced (the new program
  ; writes the registration again when it starts).
  !insertmacro RemoveUserComRegistration
  !insertmacro EndRunningCopy "$PLUGINSDIR\${EXE}" retry_end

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
  ; The browser helper beside the program, 64- and 32-bit, registered (Internet Explorer loads it
  ; while "Block IE 5 and higher" lists it).
  File "${STAGE}/brwhook.dll"
  File "${STAGE}/brwhook32.dll"
  ; Both for this user alone: the folder is the user's own, and a class registered for every user
  ; from there would let this user's processes replace what every other user's browser loads. An
  ; upgrade first takes away what earlier setups wrote for the machine.
  !insertmacro RemoveMachineHookClass 64
  !insertmacro RemoveMachineHookClass 32
  ExecWait '"$SYSDIR\regsvr32.exe" /s "$INSTDIR\brwhook.dll"'
  !insertmacro WriteHook32UserClass
  ; The data folder beside the program: the help file and the default alert sound; the program adds
  ; the protected list and its log there, which an upgrade leaves as they are.
  SetOutPath "$INSTDIR\Files"
  File "${STAGE}/Files/DavodAveduzeHelp.chm"
  File "${STAGE}/Files/Pop.Wav"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortCut "${SHORTCUT}" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  ; Start with Windows, in the form the main window's option writes, unless the user has switched
  ; that option off in an earlier installation.
  ReadRegStr $0 HKCU "${SETTINGS_KEY}\Settings" "chkLaunchStartup"
  ${If} $0 != "0"
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\${EXE}" RunAtStartUp'
  ${EndIf}

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "VersionMajor" ${DAV_VERSION_1}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "VersionMinor" ${DAV_VERSION_2}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; A silent setup starts the program too, unless /NORUN is given; the finish page has its own box.
Function .onInstSuccess
  ${IfNot} ${Silent}
    Return
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NORUN" $1
  ${If} ${Errors}
    Exec '"$INSTDIR\${EXE}"'
  ${EndIf}
FunctionEnd

Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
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

Section "Uninstall"
  ; Without its program file no copy of this installation can be running, and none is asked.
  ${If} ${FileExists} "$INSTDIR\${EXE}"
    !insertmacro EndRunningCopy "$INSTDIR\${EXE}" un_retry_end
    ; The COM server's registration that the program writes at every start (and the machine-wide
    ; one, where this user may remove it).
    ExecWait '"$INSTDIR\${EXE}" /UnregServer'
  ${EndIf}
  ; The same per-user keys, also when the program file is missing or does not start.
  !insertmacro RemoveUserComRegistration
  ; The browser helper's registration, both views, then its files (a browser that still holds
  ; one loaded lets it go at the next restart).
  ; The same keys directly as well: regsvr32 removes nothing when the DLL is missing or broken.
  ExecWait '"$SYSDIR\regsvr32.exe" /u /s "$INSTDIR\brwhook.dll"'
  !insertmacro RemoveHookKeys 64
  !insertmacro RemoveHookKeys 32
  SetRegView 64
  DeleteRegKey HKCU "${HOOK32_USER_CLASS_KEY}"
  SetRegView default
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
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR\Files"
  RMDir "$INSTDIR"
SectionEnd
