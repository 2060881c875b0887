// Box2D times every step, island and phase of b2World::Step for b2World::GetProfile,
// with b2Timer, which reads the clock (gettimeofday) each time: 3 readings an island
// a step, and every moving body is an island of its own. That was 6 to 13 % of a
// busy scene's frame, for figures the game never reads, and Debian's libbox2d has no
// switch to leave it out. The game's own executable defines b2Timer itself, as a
// clock that never runs: the dynamic linker binds the library's calls to these. Only
// the timing figures change (they read 0); no step does anything else differently.
//
// Only the game links this file (app/CMakeLists.txt); the tests and benchmarks keep
// Box2D's own timer, and the benchmarks read its profile. The browser build links
// Box2D statically and keeps its timer.
#ifndef __EMSCRIPTEN__
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }
#endif
