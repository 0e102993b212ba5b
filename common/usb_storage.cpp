#include "usb_storage.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "board_command.h"
#include "photo_album.h"

namespace {

std::atomic<int> exported{0};

}  // namespace

int usb_storage_on(void)
{
    if (exported.load())
        return 0;
    if (is_sdcard_mounted()) {
        sync();
        // A mounted file system exported to a computer as well is written by
        // two masters and ends up corrupted: the export waits for the unmount.
        if (board_system("umount /mnt/SDCARD") != 0) {
            std::fprintf(stderr, "usb_storage_on: the SD card could not be unmounted, not exported\n");
            return -1;
        }
    }
    board_system("usb_mode.sh mass_storage on");
    exported.store(1);
    return 0;
}

int usb_storage_off(void)
{
    if (!exported.exchange(0))
        return -1;
    board_system("usb_mode.sh mass_storage off");
    board_system("mount /mnt/SDCARD");
    return 0;
}

int usb_storage_exported(void) { return exported.load(); }
