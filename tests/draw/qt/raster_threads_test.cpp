// Once the raster threads are made, painting a whole screen's translucent box (which Qt
// spreads over its thread pool) makes no thread and takes no descriptor.
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <dirent.h>

#include <gtest/gtest.h>

#include <string>

#include "draw/qt/raster_threads.h"

namespace {

int Entries(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return -1;
    int n = 0;
    while (const dirent* entry = readdir(dir)) {
        n += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(dir);
    // The listing's own descriptor, counted while it was open.
    return folder == "/proc/self/fd" ? n - 1 : n;
}

void PaintTranslucentScreen()
{
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    painter.fillRect(screen.rect(), QColor(0, 0, 0, 100));
}

TEST(RasterThreads, MadeAtTheStartSoThatPaintingMakesNone)
{
    // The pool as a fresh program finds it: threads made by other tests' painting go.
    QThreadPool::globalInstance()->waitForDone();
    StartRasterThreads();
    const int threads = Entries("/proc/self/task");
    const int descriptors = Entries("/proc/self/fd");
    ASSERT_GT(threads, 1);

    PaintTranslucentScreen();
    PaintTranslucentScreen();
    EXPECT_EQ(Entries("/proc/self/task"), threads);
    EXPECT_EQ(Entries("/proc/self/fd"), descriptors);
}

}  // namespace
