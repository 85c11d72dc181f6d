#pragma once
// Resource and control ids shared by the templates and the windows that use them.

namespace res {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_STATIC = -1;

constexpr int IDR_MAINFRAME = 128;  // the application icon

// Templates.
constexpr int IDD_TERMINAL_DIALOG = 102;
constexpr int IDD_COM_PAGE = 130;
constexpr int IDD_INTERVAL = 133;
constexpr int IDD_SOCKET_PAGE = 134;

// Main window (template 102).
constexpr int IDC_EDIT_SEND = 1010;
constexpr int IDC_SEND = 1012;
constexpr int IDC_PAUSE = 1023;
constexpr int IDC_CONTINUE = 1024;
constexpr int IDC_CONTINUOUS = 1026;
constexpr int IDC_SEND_COUNT = 1027;
constexpr int IDC_LIST_RECV = 1028;
constexpr int IDC_CHECK_KIND = 1029;
constexpr int IDC_ADD_CHECK = 1030;
constexpr int IDC_VALUE = 1031;
constexpr int IDC_SAVE = 1032;
constexpr int IDC_CLEAR = 1033;
constexpr int IDC_HISTORY = 1034;
constexpr int IDC_SHOW_SEND = 1035;
constexpr int IDC_RECV_COUNT = 1036;
constexpr int IDC_CHANNEL = 1039;
constexpr int ID_COM_SETUP = 32771;

// COM page (template 130).
constexpr int IDC_PORT = 1000;
constexpr int IDC_STOPBITS = 1003;
constexpr int IDC_PARITY = 1004;
constexpr int IDC_DTRDSR = 1005;
constexpr int IDC_RTSCTS = 1006;
constexpr int IDC_XONXOFF = 1007;
constexpr int IDC_BAUDRATE = 1008;
constexpr int IDC_BYTESIZE = 1009;
constexpr int IDC_DTR = 1010;
constexpr int IDC_RTS = 1012;

// SOCKET page (template 134).
constexpr int IDC_SOCKET_PORT = 1000;
constexpr int IDC_SOCKET_ADDRESS = 1038;

// Interval dialog (template 133).
constexpr int IDC_INTERVAL = 1037;

}  // namespace res
