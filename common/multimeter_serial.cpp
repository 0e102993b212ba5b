/*
 * Sets up an open serial descriptor in one call: a zeroed termios is filled with data bits,
 * parity, speed and stop bits, then applied through the board's SerialIo. Reading the current
 * settings first only proves that the descriptor answers; none of their values carry over. Either
 * failure is printed and returns -1.
 */
#include "multimeter.h"

#include "board_serial.h"

#include <cstdio>
#include <cstring>
#include <termios.h>

namespace {

struct Rate {
    int baud;
    speed_t code;
};

const Rate kRates[] = {
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {115200, B115200},   {230400, B230400},
    {460800, B460800},   {921600, B921600},   {2000000, B2000000}, {3000000, B3000000},
};

speed_t rate_code(int baud)
{
    for (const Rate &r : kRates)
        if (r.baud == baud)
            return r.code;
    // A rate missing from the table falls back silently: 57600 gives B9600.
    return B9600;
}

}  // namespace

int set_opt(int fd, int speed, int bits, char parity, int stop)
{
    SerialIo *io = board_serial();
    struct termios oldtio, newtio;
    if (io->get_attr(fd, &oldtio) != 0) {
        std::perror("SetupSerial 1");
        return -1;
    }
    // All-zero flags leave canonical mode, echo and output processing off, so bytes pass without
    // line editing.
    std::memset(&newtio, 0, sizeof newtio);
    newtio.c_cflag |= CLOCAL | CREAD;
    newtio.c_cflag &= ~CSIZE;
    newtio.c_cflag |= bits == 7 ? CS7 : bits == 8 ? CS8 : CS5;
    switch (parity) {
    case 'O':
        newtio.c_cflag |= PARENB | PARODD;
        newtio.c_iflag |= INPCK | ISTRIP;
        break;
    case 'E':
        newtio.c_cflag |= PARENB;
        newtio.c_cflag &= ~PARODD;
        newtio.c_iflag |= INPCK | ISTRIP;
        break;
    default:  // 'N' and anything else: no parity
        newtio.c_cflag &= ~PARENB;
        break;
    }
    speed_t code = rate_code(speed);
    cfsetispeed(&newtio, code);
    cfsetospeed(&newtio, code);
    if (stop == 2)
        newtio.c_cflag |= CSTOPB;
    else
        newtio.c_cflag &= ~CSTOPB;
    // With VMIN 1 a read waits without limit for its first byte.
    newtio.c_cc[VTIME] = 100;
    newtio.c_cc[VMIN] = 1;
    io->flush_input(fd);
    if (io->set_attr_now(fd, &newtio) != 0) {
        std::perror("com set error");
        return -1;
    }
    return 0;
}
