#pragma once

// Identifiers shared by the resource script and the code. The windows' controls keep
// these numbers, so a test that drives the program can find each one by its id.

#define IDI_QUORVEL 1

// The main window's controls.
#define IDC_SBTN_MINI 101
#define IDC_CB_FASTOPEN 102
#define IDC_LBX_SESSIONS 103

// The login dialog and its controls.
#define IDD_LOGIN 200
#define IDC_GB_USERNAME 201
#define IDC_LABEL1 202
#define IDC_EDT_USERNAME 203
#define IDC_CB_SAVENAME 204
#define IDC_LABEL2 205
#define IDC_EDT_USERPW 206
#define IDC_CB_SAVEPW 207
#define IDC_BTN_OPEN 208
#define IDC_BTN_CANCEL 209

// The text prompt; its buttons are IDOK and IDCANCEL.
#define IDD_PROMPT 300
#define IDC_PROMPT_TEXT 301
#define IDC_PROMPT_EDIT 302

// The tray menu's items.
#define IDM_OPENQUORVEL 1001
#define IDM_NEW 1002
#define IDM_EXPORT 1003
#define IDM_REFRESH 1004
#define IDM_CONFIGURATION 1005
#define IDM_AUTOLOGIN 1006
#define IDM_HIDEONSTARTUP 1007
#define IDM_P_RAW 1008
#define IDM_P_TELNET 1009
#define IDM_P_RLOGIN 1010
#define IDM_P_SSH 1011
#define IDM_ABOUT 1012
#define IDM_EXIT 1013

// The session list's context menu.
#define IDM_S_OPEN 1101
#define IDM_S_COPY 1102
#define IDM_S_RENAME 1103
#define IDM_S_DELETE 1104
#define IDM_S_CONFIGURATION 1105

// The "&Sessions" submenu: the entry at index i has IDM_SESSION_FIRST + i.
#define IDM_SESSION_FIRST 20000
