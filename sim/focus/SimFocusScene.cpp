/*
 * Turns a lens position into a contrast factor, and the factor into a checkerboard frame around
 * the mean level.
 */
#include "SimFocusScene.h"

#include <cmath>

double SimFocusScene::sharpness(double position) const
{
    // With the defaults, position 160 gives offset 1 and factor 0.5, so render draws blocks of
    // 8200 and 7800.
    const double offset = (position - m_config.focus) / m_config.depth;
    return 1.0 / (1.0 + offset * offset);
}

std::vector<short> SimFocusScene::render(double position) const
{
    const int step = static_cast<int>(std::lround(m_config.contrast * sharpness(position)));
    std::vector<short> frame(static_cast<size_t>(m_config.width) * m_config.height);
    for (int r = 0; r < m_config.height; ++r) {
        for (int c = 0; c < m_config.width; ++c) {
            const bool white = ((r / m_config.block) + (c / m_config.block)) % 2 == 0;
            frame[static_cast<size_t>(r) * m_config.width + c] =
                static_cast<short>(m_config.level + (white ? step : -step));
        }
    }
    return frame;
}
