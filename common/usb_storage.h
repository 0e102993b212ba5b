#pragma once
// The device's USB port as mass storage of the SD card. A card that a
// computer writes through the port must not be mounted here at the same time:
// it is unmounted before it is exported and mounted again after, and while it
// is exported nothing here writes to it.

// Unmounts the card (when mounted) and exports it: 0, or -1 when the card
// could not be unmounted (then nothing is exported).
int usb_storage_on(void);
// Ends the export and mounts the card again: 0, or -1 when it was not exported.
int usb_storage_off(void);
// 1 while the card is exported, else 0.
int usb_storage_exported(void);
