#include "raster_threads.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace {

// The work is cut into bands of 64 lines; past a few threads the painting thread waits on
// memory rather than on them.
constexpr int kMostRasterThreads = 4;

}  // namespace

void StartRasterThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::min(pool->maxThreadCount(), kMostRasterThreads));
    pool->setExpiryTimeout(-1);
    // Each task holds its thread until all have started, so that each gets one of its own.
    struct Gate {
        QSemaphore started;
        QSemaphore go;
    };
    const auto gate = std::make_shared<Gate>();
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i) {
        pool->start([gate] {
            gate->started.release();
            gate->go.acquire();
        });
    }
    gate->started.acquire(threads);
    gate->go.release(threads);
}
