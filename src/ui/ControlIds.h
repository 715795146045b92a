#pragma once
// The identifiers of the program's dialogs, their controls and menu items, named after the
// controls they are (IDC_cboAllowPopUps is the combo box cboAllowPopUps). Code and resource scripts
// both read this file, so it holds plain defines only.
//
// Ranges:
//   100-199     the main menu's items, which the tray menu shares (see below)
//   1000-1999   the main window, its pages and menus, the confirmation, legend and about dialogs
//   2000-2999   settings and diagnostics dialogs
//   200-299     the tray's pictures (ui/tray/TrayResourceIds.h)

// ---- 100-199: " &Main Menu" -------------------------------------------------------------------
// The same numbers as the tray's pop-up menu gives its items (100 + the command's position), so
// that the menu bar and the tray run one command path.
#define IDM_mnuBlockPopupsToggle 100
#define IDM_mnuOpenLastPopup 101
#define IDM_mnuShowDavOdAveduze 102
#define IDM_mnuProtectedSites 103
#define IDM_mnuSettings 104
#define IDM_mnuClose 105
#define IDM_mnuMinimize 106

// ---- 1000-1999: the main window and the small dialogs -----------------------------------------
// Templates and menus
#define IDD_frmDavodAveduze 1000
#define IDD_pageHistory 1001
#define IDD_pageProtectedSites 1002
#define IDD_pageSettings 1003
#define IDD_frmConfirmUnload 1004
#define IDD_frmLegend 1005
#define IDD_frmAbout 1006
#define IDD_InputBox 1007
#define IDR_mnuMainWindow 1010
#define IDR_mnuListViewOptions 1011

// Menu items of "Help" and "ListView"
#define IDM_mnuHelpContents 1020
#define IDM_mnuIconLegend 1021
#define IDM_mnuOnlineSupport 1022
#define IDM_mnuAbout 1023
#define IDM_mnuOpenPopup 1024

// frmDavodAveduze
#define IDC_SSTab1 1030

// "Pop Up History" page
#define IDC_LVPopups 1101
#define IDC_lblPopUpsKilled 1102
#define IDC_cmdClear 1103
#define IDC_lblDoubleClick 1104

// "Protected Sites" page
#define IDC_lstProtectedWindows 1201
#define IDC_cmdAddTitle 1202
#define IDC_cmdRemoveTitle 1203
#define IDC_lblProtectedExplain 1204
#define IDC_lblProtectedWww 1205

// "Settings" page
#define IDC_fraHotkeys 1300
#define IDC_lblAllowPopUps 1301
#define IDC_cboAllowPopUps 1302
#define IDC_lblLastPopupHotkey 1303
#define IDC_cboLastPopupHotkey 1304
#define IDC_fraBlocking 1310
#define IDC_chkInternetExplorer 1312
#define IDC_chkNetscapeNavigator 1314
#define IDC_fraGeneral 1320
#define IDC_chkShowToolbars 1321
#define IDC_chkLaunchStartup 1322
#define IDC_chkShowInTaskbar 1323
#define IDC_chkTwoClick 1324
#define IDC_cmdBannerBlocking 1325
#define IDC_cmdAdvanced 1326
#define IDC_cmdAlerts 1327

// frmConfirmUnload
#define IDC_lblMainText 1401
#define IDC_MainImage0 1402
#define IDC_MainImage1 1403
#define IDC_chkConfirmUnload 1404

// frmLegend
#define IDC_fraIconMeaning 1500
#define IDC_imgScopeOn 1501
#define IDC_lblScopeOn 1502
#define IDC_imgBanCircle 1503
#define IDC_lblBanCircle 1504
#define IDC_imgScopeOff 1505
#define IDC_lblScopeOff 1506
#define IDC_lblLegendStatus 1507
#define IDC_imgNotificationArea 1508
#define IDC_imgLegendWindowIcon 1509

// frmAbout
#define IDC_imgAbout 1600
#define IDC_lblDescription 1601
#define IDC_lblVersion 1602
#define IDC_lblContact 1603
#define IDC_lblLink 1604
#define IDC_lblDisclaimer 1605
#define IDC_cmdSysInfo 1606

// InputBox
#define IDC_lblPrompt 1701
#define IDC_txtInput 1702

// The confirmation's, input box's, legend's and about box's OK and Cancel buttons are IDOK and IDCANCEL.

// ---- 2000-2999: settings and diagnostics dialogs ----------------------------------------------
// (frmBlockedPopup, frmAlerts, frmAdvancedSettings, frmBannerBlocking, frmDebug)

// 2000-2499: the alert window and the settings dialogs
// frmBlockedPopup
#define IDD_frmBlockedPopup 2000
#define IDC_picIcon 2001

// frmAlerts ("&Done" is IDOK)
#define IDD_frmAlerts 2010
#define IDC_chkShowBlockedPopupForm 2011
#define IDC_fraSound 2012
#define IDC_OptSound0 2013  // "No Sound"; OptSound(i) is IDC_OptSound0 + i
#define IDC_OptSound1 2014  // "Beep PC Speaker"
#define IDC_OptSound2 2015  // "This Sound :"
#define IDC_cmdSetSound 2016
#define IDC_lblSoundPath 2017
#define IDC_cmdTestSound 2018

// frmAdvancedSettings ("&Done" is IDOK)
#define IDD_frmAdvancedSettings 2030
#define IDC_fraNetscapeOnly 2031
#define IDC_chkAcceleratedKilling 2032
#define IDC_lblAcceleratedKilling 2033
#define IDC_chkAllowFirstWindow 2034
#define IDC_lblAllowFirstWindow 2035
#define IDC_lblAllowFirstWindowHotkey 2036

// frmBannerBlocking (OKButton is IDOK)
#define IDD_frmBannerBlocking 2050
#define IDC_fraAdRemoval 2051
#define IDC_lblRemove 2052
#define IDC_cboAdTypesToBlock 2053
#define IDC_frRemoveSettings 2054
#define IDC_chkBlockImagesBySourcePattern 2055
#define IDC_chkBlockBannerSizedImages 2056
#define IDC_chkBlockOffsiteImages 2057
#define IDC_lblRemoveNote 2058
#define IDC_imgRemoveRules 2059
#define IDC_fraWebBugs 2060
#define IDC_chkShowWebBugs 2061
#define IDC_imgWebBug 2062
#define IDC_lblWebBugs 2063
#define IDI_WebBug 2070

// frmDebug (2500-2599)
#define IDD_frmDebug 2500
#define IDC_lblBlockingPopups 2501
#define IDC_lblConnectionCount 2502
#define IDC_lblIfaceBlockingOn 2503
#define IDC_lstConnections 2504
#define IDC_lstBHOs 2505
#define IDC_txtclassName 2506
#define IDC_txtBHOPath 2507
#define IDC_lblExists 2508
#define IDC_txtDebug 2509
#define IDC_cmdCheckRegistration 2510
#define IDC_cmdDeleteBHO 2511
#define IDC_cmdLaunchSysInfo 2512
#define IDC_cmdCreateDebugFile 2513
#define IDC_cmdRefresh 2514
#define IDC_lblConnectionsCaption 2520
#define IDC_lblBHOsCaption 2521
#define IDC_lblClassNameCaption 2522
#define IDC_lblBHOPathCaption 2523
#define IDC_lblExistsCaption 2524
