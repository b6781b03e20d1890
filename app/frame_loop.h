// The frame loop: each frame clears, writes the demo time, lets the demo draw, honours a
// clock restart, presents, and stops after the Present of a frame in which the demo asked to
// end; Escape (polled before the first frame and after every frame) stops it as well.  In a
// capture run every frame runs on the virtual clock and is written out, and the loop stops
// after the last requested frame.
//
//   runFrameLoop();   // returns when the demo is over; the process then exits with 0
#pragma once

void runFrameLoop();
