#include "interface_flags.h"

const InterfaceFlags interface_flags_start = {
    nullptr, nullptr,  // no toolbar button highlighted
    0, 0,              // toolbars hidden
    2, 0,              // palette button 2, no tool button
    0, 0, 3, 1,        // meter bar, hold, meter function, settings tab
    1, 1, 1, 1,        // alarms and marks on
    0, 1,              // range, unit
    0,                 // Chinese
    0, 0, 0,           // automatic power-off, USB mode, distance unit
    0, 0,              // current and previous page
    {0, 0, 0, 0},      // no handle pressed
    0, 0, 0,           // box, handles, spot mark hidden
    0, 0, 80, 60, 0, 0,
};

InterfaceFlags interface_flags = interface_flags_start;
