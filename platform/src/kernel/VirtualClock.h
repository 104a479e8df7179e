// The virtual clock behind GetTickCount, Sleep, message times and timers. Nothing reads the real
// time: the clock moves only when Sleep is called, when an idle message loop jumps to its next timer,
// or when a test advances it, so that every run sees the same times.
#pragma once

#include <cstdint>

namespace tvp::kernel {

// Milliseconds since the headless system started.
uint64_t clockNow();
// Moves the clock forward to the given time; a time in the past leaves it where it is.
void clockAdvanceTo(uint64_t ms);
void clockAdvance(uint64_t ms);

} // namespace tvp::kernel
