#pragma once

// Identifiers shared by the resource script and the code. The windows' controls keep
// these numbers, so a test that drives the program can find each one by its id.

#define IDI_QUORVEL 1

// The main window's controls.
#define IDC_SBTN_MINI 101
#define IDC_CB_FASTOPEN 102
#define IDC_LBX_SESSIONS 103
#define IDC_LBL_FILTER 104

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
#define IDC_LBL_NOTICE 210

// The text prompt; its buttons are IDOK and IDCANCEL.
#define IDD_PROMPT 300
#define IDC_PROMPT_TEXT 301
#define IDC_PROMPT_EDIT 302

// The menus' items: the item of app::Command c has IDM_COMMAND_FIRST + c.
#define IDM_COMMAND_FIRST 1000

// The "&Sessions" submenu: the entry at index i has IDM_SESSION_FIRST + i.
#define IDM_SESSION_FIRST 20000
