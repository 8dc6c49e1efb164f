#pragma once

namespace corvane {

// Qt paints large areas with helper threads of its global pool and waits for them without a
// time limit: a helper the system refuses (no memory for its stack, the process limit) hangs
// the painting, and with it the window and its event loop, for good. So the helpers are made
// before anything is painted and kept for the program's life, and a start that cannot make
// them ends there: this throws ThreadRefused. At most four, which is plenty for our windows.
void StartPaintingThreads();

}  // namespace corvane
