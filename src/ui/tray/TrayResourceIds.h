#pragma once
// Resource numbers of the tray's pictures (TrayIcons.rc), one icon per image key. The range 200 to
// 299 belongs to the tray. Plain defines: the resource compiler reads this file too.
#define IDI_TRAY_CLOSE 200
#define IDI_TRAY_SETTINGS 201
#define IDI_TRAY_OPENPOP 202
#define IDI_TRAY_HISTORY 203
#define IDI_TRAY_SHEILD 204
#define IDI_TRAY_PROTECTEDSITES 205
#define IDI_TRAY_BANCIRCLE 206
#define IDI_TRAY_MINUS 207
#define IDI_TRAY_SCOPEOFF 208
#define IDI_TRAY_SCOPEON 209
#define IDI_TRAY_POPUP 210
#define IDI_TRAY_CHECK 211
#define IDI_TRAY_HELP 212
