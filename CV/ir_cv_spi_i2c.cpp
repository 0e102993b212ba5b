// The detector's register port (spidev) and the sensor converter (i2c-dev),
// and the callbacks that carry the library's transfers and readings over them.
#include "ir_cv_120_90.h"

#include "board_dev.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/spi/spidev.h>
#include <unistd.h>

int ir_spi_fb = -1;
int ir_i2c_fd = -1;
uint32_t mode = 0;
uint8_t bits = 8;
uint32_t speed = 500000;

namespace {

// One request of the set-up; prints its line and closes the device on failure.
bool spi_request(unsigned long request, void *arg, const char *failure)
{
    if (board_dev_ioctl(ir_spi_fb, request, arg) >= 0)
        return true;
    std::printf("%s", failure);
    board_dev_close(ir_spi_fb);
    ir_spi_fb = -1;
    return false;
}

// One transfer at the current clock and word size, no delay, chip select kept.
int spi_message(const unsigned char *tx, unsigned char *rx, int length)
{
    struct spi_ioc_transfer xfer;
    std::memset(&xfer, 0, sizeof xfer);
    xfer.tx_buf = reinterpret_cast<uintptr_t>(tx);
    xfer.rx_buf = reinterpret_cast<uintptr_t>(rx);
    xfer.len = static_cast<uint32_t>(length);
    xfer.speed_hz = speed;
    xfer.bits_per_word = bits;
    return board_dev_ioctl(ir_spi_fb, SPI_IOC_MESSAGE(1), &xfer);
}

// Configuration high byte of a single-shot conversion of input 0..2 against
// ground (full scale 4.096 V).
constexpr unsigned char kAdcConfigHigh[3] = {0xC3, 0xD3, 0xE3};
// Fastest data rate, comparator off.
constexpr unsigned char kAdcConfigLow = 0xE3;
constexpr unsigned char kAdcPointerConversion = 0x00;
constexpr unsigned char kAdcPointerConfig = 0x01;

}  // namespace

int ir_spi_init(void)
{
    ir_spi_fb = board_dev_open(IR_SPI_DEVICE, O_RDWR);
    if (ir_spi_fb < 0) {
        std::printf("open file err\n");
        return -1;
    }
    if (!spi_request(SPI_IOC_RD_MODE32, &mode, "SPI_IOC_RD_MODE error......\n ") ||
        !spi_request(SPI_IOC_WR_MODE32, &mode, "SPI_IOC_WR_MODE error......\n ") ||
        !spi_request(SPI_IOC_RD_BITS_PER_WORD, &bits, "SPI_IOC_RD_BITS_PER_WORD error......\n ") ||
        !spi_request(SPI_IOC_WR_BITS_PER_WORD, &bits, "SPI_IOC_WR_BITS_PER_WORD error......\n ") ||
        !spi_request(SPI_IOC_WR_MAX_SPEED_HZ, &speed, "SPI_IOC_WR_MAX_SPEED_HZ error......\n ") ||
        !spi_request(SPI_IOC_RD_MAX_SPEED_HZ, &speed, "SPI_IOC_RD_MAX_SPEED_HZ error......\n "))
        return -1;
    std::printf("spi mode: 0x%x\n", mode);
    std::printf("bits per word: %d\n", bits);
    std::printf("max speed: %d Hz (%d KHz)\n", static_cast<int>(speed), static_cast<int>(speed / 1000));
    return 0;
}

void ir_spi_close(void)
{
    if (ir_spi_fb >= 0) {
        board_dev_close(ir_spi_fb);
        ir_spi_fb = -1;
    }
}

ITA_RESULT ir_spi_write(int, unsigned char *data, int length, void *)
{
    if (spi_message(data, nullptr, length) < 0)
        return ITA_SPI_ERROR;
    return ITA_OK;
}

ITA_RESULT ir_spi_transfer(int, unsigned char *txData, unsigned char *rxData, int length, void *)
{
    if (spi_message(txData, rxData, length) < 0) {
        std::printf("ir_spi_transfer: can't send spi message\n");
        return ITA_SPI_ERROR;
    }
    return ITA_OK;
}

int ir_spi_read(void)
{
    unsigned char rx[8] = {0};
    if (spi_message(nullptr, rx, sizeof rx) < 0)
        return -1;
    for (unsigned char b : rx)
        std::printf(" 0x%02X", b);
    std::printf("\n");
    return 0;
}

void ir_i2c_init(void)
{
    ir_i2c_fd = board_dev_open(IR_I2C_DEVICE, O_RDWR);
    if (ir_i2c_fd < 0) {
        std::perror("Failed to open I2C device");
        std::exit(1);
    }
    if (board_dev_ioctl(ir_i2c_fd, I2C_SLAVE, reinterpret_cast<void *>(static_cast<uintptr_t>(IR_ADC_ADDRESS))) < 0) {
        std::perror("Failed to set I2C address");
        board_dev_close(ir_i2c_fd);
        ir_i2c_fd = -1;
        std::exit(1);
    }
}

void ir_i2c_close(void)
{
    if (ir_i2c_fd >= 0) {
        board_dev_close(ir_i2c_fd);
        ir_i2c_fd = -1;
    }
}

int read_adc_raw(int channel)
{
    // Only inputs 0..2 carry sensors; another channel number has no
    // configuration byte and would index past the table.
    if (channel < 0 || channel > 2)
        return -1;
    const unsigned char config[3] = {kAdcPointerConfig, kAdcConfigHigh[channel], kAdcConfigLow};
    if (board_dev_write(ir_i2c_fd, config, sizeof config) != static_cast<ssize_t>(sizeof config)) {
        std::perror("ADC config failed");
        return -1;
    }
    usleep(10000);
    const unsigned char pointer = kAdcPointerConversion;
    if (board_dev_write(ir_i2c_fd, &pointer, 1) != 1) {
        std::perror("Set register failed");
        return -1;
    }
    unsigned char data[2];
    if (board_dev_read(ir_i2c_fd, data, sizeof data) != static_cast<ssize_t>(sizeof data)) {
        std::perror("ADC read failed");
        return -1;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(data[0] << 8 | data[1]));
}

ITA_RESULT ir_i2c_getsensortemp(int, ITA_TEMP_TYPE tempType, ITA_SENSOR_VALUE *valueType, int *value, float *,
                                void *)
{
    if (valueType)
        *valueType = ITA_AD_VALUE;
    int channel;
    switch (tempType) {
    case ITA_SHUTTER_TEMP: channel = 2; break;
    case ITA_FPA_TEMP: channel = 1; break;
    case ITA_LENS_TEMP: channel = 0; break;
    default: return ITA_OK;
    }
    const int reading = read_adc_raw(channel);
    if (value)
        *value = reading;
    // The library takes the reading itself as the result; negative is failure.
    return static_cast<ITA_RESULT>(reading);
}
