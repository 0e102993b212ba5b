#pragma once
// The simulator's scripted input (--keys FILE): one action per line, at a time
// in seconds from the moment the firmware starts.
//
//   2.5 key power hold 2.0      a button held for 2.0 s (default 0.1 s)
//   3.0 tap 160 120             touch and lift at a screen point (hold S as for keys)
//   3.2 swipe 300 120 40 120    touch, slide to the second point, lift (over S, default 0.3 s)
//   4.0 battery 3               the battery's charge in percent
//   4.5 charger on              on, off or full
//   5.0 meter next              the simulated meter shows its next reading
//   6.0 screenshot shot.png     the screen as PNG
//
// Buttons by name (multimeter or meter, settings, gallery, capture, power) or
// by their window digit 1-5; points in screen pixels of the 320x240 display.
// '#' starts a comment; blank lines are skipped. Lines need not be in time
// order.
#include "sim_input.h"

#include <string>
#include <vector>

enum class SimActionKind { Button, Touch, Battery, Charger, MeterNext, Screenshot };

// One step of a script, as the player performs it.
struct SimAction {
    double t = 0.0;  // seconds from the firmware's start
    SimActionKind kind = SimActionKind::Button;
    const SimButton *button = nullptr;  // Button
    bool down = false;                  // Button, Touch
    int x = 0, y = 0;                   // Touch
    int percent = 0;                    // Battery
    std::string text;                   // Charger: the status file's text; Screenshot: the file
    int line = 0;                       // the script line it comes from
};

// The steps of a script in the order they happen (steps of one time keep the
// order of their lines). False with "<name>:<line>: <reason>" in *error for the
// first line it does not take.
bool sim_key_script_parse(const std::string &text, const std::string &name, std::vector<SimAction> *steps,
                          std::string *error);

// The battery status file's text for a charger word ("on", "off", "full"); null
// for another word.
const char *sim_charger_status(const std::string &word);
