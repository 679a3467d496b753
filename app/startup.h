#pragma once

namespace lindenmoor {

// The draw of the start-up web visit: a whole number from 1 to 100 from a generator seeded
// with the seconds since midnight. 7 wins.
int drawFromClock();

inline constexpr int kWinningDraw = 7;

} // namespace lindenmoor
