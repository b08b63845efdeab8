// What the process settles before GTK starts.
#pragma once

#include <cstddef>

// Draws without OpenGL: nothing here uses it, and GDK probing it at start loads a driver
// (tens of MB, tens of ms) for nothing; a GDK_GL set by the user still wins. Large blocks
// (pictures, drawing layers) get memory of their own, returned when freed, so what a closed
// screen held goes back to the system; worker threads share two heaps instead of one each.
// The heap is grown ahead by what the start puts on it (see kStartHeap).
void prepareProcess();

// The heap's top goes back to the system again, when free, as before prepareProcess grew it.
void releaseStartHeap();

// What the toolkit puts on the main heap before the first frame, its theme most of it (about
// 3.5 MB). Each page first touched costs a trap into the kernel, some 10 µs on virtual
// machines whose page tables the hypervisor keeps; asked for at once, the kernel fills the
// pages in at a tenth of that.
inline constexpr std::size_t kStartHeap = std::size_t(4) << 20;
