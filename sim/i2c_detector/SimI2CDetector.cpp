/*
 * Serves open, close, read and write on register pages held in memory. The callbacks turn
 * userParam back into the object and forward to these operations. Each operation takes a result
 * from the fault plan, checks the open state, changes the module only if the result is still 0,
 * and logs the attempt either way. The selected page is shared by reads and writes and survives a
 * close.
 */
#include "SimI2CDetector.h"

#include "porting.h"

namespace {

SimI2CDetector *module(void *user) { return static_cast<SimI2CDetector *>(user); }

ITA_RESULT cbOpen(int, unsigned char address, void *user)
{
    return static_cast<ITA_RESULT>(module(user)->open(address));
}

ITA_RESULT cbClose(int, void *user) { return static_cast<ITA_RESULT>(module(user)->close()); }

ITA_RESULT cbRead(int, unsigned char reg, unsigned char *value, void *user)
{
    return static_cast<ITA_RESULT>(module(user)->read(reg, value));
}

ITA_RESULT cbWrite(int, unsigned char reg, unsigned char value, void *user)
{
    return static_cast<ITA_RESULT>(module(user)->write(reg, value));
}

}  // namespace

void put_sensor_config(std::vector<uint8_t> &package, const SimSensorConfig &c)
{
    // Grows to at least 282 bytes (216 + 66); a longer package keeps its size and the bytes
    // outside the block.
    if (package.size() < SIM_SENSOR_CONFIG_OFFSET + SIM_SENSOR_CONFIG_LEN) {
        package.resize(SIM_SENSOR_CONFIG_OFFSET + SIM_SENSOR_CONFIG_LEN, 0);
    }
    // Offsets count from the start of the block. Version 0x3143 at offset 56 puts 0x43 in byte 272
    // and 0x31 in byte 273, whatever the host's byte order. The entries at 60 and 62 are written
    // as zero.
    const struct {
        int offset;
        uint16_t value;
    } fields[] = {
        {0, c.detectTmp},      {2, c.integration},    {4, c.gain},          {6, c.rasel},
        {8, c.hssd},           {10, c.nucStep},       {12, c.nucLow},       {14, c.nucHigh},
        {16, c.vskAdLow},      {18, c.vskAdHigh},     {20, c.vskThres},     {22, c.porNmos},
        {24, c.stbEnable},     {26, c.stbNum},        {28, c.refPoll},      {30, c.poll},
        {32, c.nucValue},      {34, c.gsk},           {36, c.vcm},          {38, c.vrd},
        {40, c.rdRc},          {42, c.pmosLoopHigh},  {44, c.pmosLoopLow},  {46, c.raselLoopHigh},
        {48, c.raselLoopLow},  {50, c.nucHighFine},   {52, c.nucLowFine},   {54, c.adcMiddle},
        {56, c.version},       {58, c.adStep},        {60, 0},              {62, 0},
        {64, c.useRegInt},
    };
    for (const auto &f : fields) {
        package[SIM_SENSOR_CONFIG_OFFSET + f.offset] = static_cast<uint8_t>(f.value & 0xFF);
        package[SIM_SENSOR_CONFIG_OFFSET + f.offset + 1] = static_cast<uint8_t>(f.value >> 8);
    }
}

SimI2CDetector::SimI2CDetector()
{
    pageBytes(PAGE_MAIN);
    pageBytes(PAGE_ADC);
    pageBytes(PAGE_ANALOG);
}

void SimI2CDetector::attach(ITA_REGISTRY &registry)
{
    registry.I2COpen = cbOpen;
    registry.I2CClose = cbClose;
    registry.I2CRead = cbRead;
    registry.I2CWrite = cbWrite;
    // The registry holds a bare pointer, so this object must outlive its use there.
    registry.userParam = this;
}

std::vector<uint8_t> &SimI2CDetector::pageBytes(uint8_t page)
{
    // The lookup creates a missing page, which is then filled to 256 bytes so that any 8-bit
    // register number is in range.
    auto &bytes = m_pages[page];
    if (bytes.empty()) {
        bytes.assign(256, 0);
    }
    return bytes;
}

uint8_t SimI2CDetector::reg(uint8_t page, uint8_t address) const
{
    // Uses find so that looking at a page does not create it; an absent page reads as 0.
    const auto it = m_pages.find(page);
    return it == m_pages.end() ? 0 : it->second[address];
}

void SimI2CDetector::poke(uint8_t page, uint8_t address, uint8_t value) { pageBytes(page)[address] = value; }

int SimI2CDetector::open(uint8_t address)
{
    // Asked before the other checks, so calls refused for the open state also count towards the
    // `nth` of failAt.
    int result = m_faults.next();
    if (result == 0 && (address != DEVICE_ADDRESS || m_open)) {
        result = ITA_I2C_ERROR;  // no such device, or the bus is taken
    }
    if (result == 0) {
        m_open = true;
    }
    // For Open, the register field of the log entry holds the device address.
    m_log.push_back({porting_get_ms(), Kind::Open, m_page, address, 0, result});
    return result;
}

int SimI2CDetector::close()
{
    int result = m_faults.next();
    if (result == 0 && !m_open) {
        result = ITA_I2C_ERROR;
    }
    if (result == 0) {
        m_open = false;
    }
    m_log.push_back({porting_get_ms(), Kind::Close, m_page, 0, 0, result});
    return result;
}

int SimI2CDetector::read(uint8_t reg, uint8_t *value)
{
    int result = m_faults.next();
    if (result == 0 && !m_open) {
        result = ITA_I2C_ERROR;
    }
    uint8_t v = 0;
    if (result == 0) {
        // The page register answers on every page, so the byte stored at 0x7C within a page is out
        // of reach of bus reads.
        if (reg == PAGE_REGISTER) {
            v = m_page;
        } else {
            std::vector<uint8_t> &bytes = pageBytes(m_page);
            // With a count of 2, two reads show the bit set and the third clears it and returns it
            // clear. A count of -1 matches neither branch, so the bit stays set.
            if (m_page == PAGE_MAIN && reg == SEED_REGISTER && (bytes[reg] & 0x01) != 0) {
                // Seeding: the bit reads set until the module is done.
                if (m_seedLeft == 0) {
                    bytes[reg] &= static_cast<uint8_t>(~0x01);
                } else if (m_seedLeft > 0) {
                    --m_seedLeft;
                }
            }
            v = bytes[reg];
        }
        // A null pointer is accepted; the read still advances the seeding and is logged.
        if (value != nullptr) {
            *value = v;
        }
    }
    m_log.push_back({porting_get_ms(), Kind::Read, m_page, reg, v, result});
    return result;
}

int SimI2CDetector::write(uint8_t reg, uint8_t value)
{
    int result = m_faults.next();
    if (result == 0 && !m_open) {
        result = ITA_I2C_ERROR;
    }
    // Kept from before the write, so that a page switch is logged under the page it leaves.
    const uint8_t page = m_page;
    if (result == 0) {
        if (reg == PAGE_REGISTER) {
            m_page = value;
            pageBytes(value);
        } else {
            pageBytes(page)[reg] = value;
            // Setting the bit again restarts the count. A write with bit 0 clear ends the seeding
            // at once, as the stored bit then reads clear.
            if (page == PAGE_MAIN && reg == SEED_REGISTER && (value & 0x01) != 0) {
                m_seedLeft = m_seedReads;
            }
        }
    }
    m_log.push_back({porting_get_ms(), Kind::Write, page, reg, value, result});
    return result;
}
