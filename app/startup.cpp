/*
 * Seeds a minimal standard generator with the local seconds since midnight and scales one uniform
 * draw in [0, 1) to 1..100; for example, 0.064 gives 6 + 1 = 7.
 */
#include "app/startup.h"

#include <chrono>
#include <ctime>
#include <random>

namespace lindenmoor {

int drawFromClock()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const auto secondsSinceMidnight
        = static_cast<unsigned>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    std::minstd_rand generator(secondsSinceMidnight);
    const double fraction = std::uniform_real_distribution<double>(0.0, 1.0)(generator);
    return static_cast<int>(fraction * 100) + 1;
}

} // namespace lindenmoor
