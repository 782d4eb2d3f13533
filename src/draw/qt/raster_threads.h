#pragma once

// Qt's raster engine splits a large translucent fill, a picture's conversion or scaling
// across Qt's global thread pool and waits for it. The pool makes a thread when the work
// first needs one, and each thread takes a descriptor for its event dispatcher's wakeup; a
// paint is no moment to find none left (GLib then ends the process). So every thread of
// the pool is made here, at start-up while descriptors are plenty, and kept for good.
// Before the window is made; on the thread that will paint.
void StartRasterThreads();
