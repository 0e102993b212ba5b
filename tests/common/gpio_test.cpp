#include "sim/sim_fixture.h"

#include "gpio.h"

namespace {

TEST_F(SimBoardTest, GpioHelpersDriveALine)
{
    EXPECT_EQ(gpio_set_direction(100, "out"), -1);  // not exported yet
    ASSERT_EQ(gpio_export(100), 0);
    EXPECT_EQ(gpio_set_direction(100, "out"), 0);
    EXPECT_EQ(gpio_write(100, 1), 0);
    int v = -1;
    EXPECT_EQ(gpio_read(100, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(gpio_write(100, 0), 0);
    // Looks at the simulated board itself, so this does not depend on gpio_read().
    EXPECT_EQ(sim_board_gpio_int(100, "value"), 0);
    EXPECT_EQ(gpio_unexport(100), 0);
    EXPECT_EQ(gpio_read(100, &v), -1);
    char path[64];
    EXPECT_EQ(_make_gpio_path(113, path, "edge"), 0);
    EXPECT_STREQ(path, "/sys/class/gpio/gpio113/edge");
}

}  // namespace
