// What the process settles before GTK starts.
#pragma once

// Draws without OpenGL: nothing here uses it, and GDK probing it at start loads a driver
// (tens of MB, tens of ms) for nothing; a GDK_GL set by the user still wins. Large blocks
// (pictures, drawing layers) get memory of their own, returned when freed, so what a closed
// screen held goes back to the system; worker threads share two heaps instead of one each.
void prepareProcess();
