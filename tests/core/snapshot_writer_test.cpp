// The --snapshot file: a real PNG, at most one a second, never seen half-written.
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/picture_stamp.h"
#include "core/snapshot_writer.h"
#include "os/clock.h"

namespace {

class Snapshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so the string itself becomes the new directory's
        // path.
        std::string pattern = (std::filesystem::temp_directory_path() / "pavlune-snap-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // With the clock fixed, the one-picture-a-second limit depends only on the Clock::Advance
        // calls.
        Clock::Set(DateTime::FromLocal(2026, 12, 9, 20, 0, 0));
    }
    void TearDown() override
    {
        Clock::UseSystemTime();
        std::filesystem::remove_all(m_dir);
    }

    static Image32 Filled(QRgb colour)
    {
        Image32 image(320, 200);
        image.Fill(colour);
        return image;
    }

    // The writer's thread has finished once the writer is gone.
    QRgb WrittenColour(const std::string& path) const
    {
        const QImage written(QString::fromStdString(path));
        // A missing or unreadable file gives 0. The alpha byte is masked off so the result
        // compares with a qRgb masked the same way.
        return written.isNull() ? 0 : written.pixel(5, 5) & 0xFFFFFFu;
    }

    std::filesystem::path m_dir;
};

TEST_F(Snapshot, TakesAtMostOnePictureASecond)
{
    const std::string path = (m_dir / "screen.png").string();
    {
        SnapshotWriter writer(path);
        writer.Offer(Filled(qRgb(1, 2, 3)));
        writer.Offer(Filled(qRgb(4, 5, 6)));
    }
    EXPECT_EQ(WrittenColour(path), qRgb(1, 2, 3) & 0xFFFFFFu) << "the second offer came within the second";
    {
        SnapshotWriter writer(path);
        writer.Offer(Filled(qRgb(1, 2, 3)));
        // One second later the next offer is taken and overwrites the file written by the first.
        Clock::Advance(1);
        writer.Offer(Filled(qRgb(7, 8, 9)));
    }
    EXPECT_EQ(WrittenColour(path), qRgb(7, 8, 9) & 0xFFFFFFu);
}

TEST_F(Snapshot, LeavesNoTemporaryFileBehind)
{
    const std::string path = (m_dir / "screen.png").string();
    {
        SnapshotWriter writer(path);
        // Five offers one second apart each lead to a write, and none of them may leave a
        // temporary file behind.
        for (int i = 0; i < 5; ++i) {
            writer.Offer(Filled(qRgb(i, i, i)));
            Clock::Advance(1);
        }
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"screen.png"});
}

TEST_F(Snapshot, DrawingRecordNamesThePictureItBelongsTo)
{
    const std::string path = (m_dir / "screen.png").string();
    // The variable is set only around this writer, so the other tests' directories hold no .ops
    // file; the check in LeavesNoTemporaryFileBehind depends on that.
    setenv("PAVLUNE_SNAPSHOT_OPS", "1", 1);
    {
        SnapshotWriter writer(path);
        writer.Offer(Filled(qRgb(1, 2, 3)), [] { return std::string("Fill 0 0 320 200 | 0 0 320 200 | #010203\n"); });
    }
    unsetenv("PAVLUNE_SNAPSHOT_OPS");
    std::ifstream pngFile(path, std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(pngFile)), std::istreambuf_iterator<char>());
    std::ifstream recordFile(path + ".ops", std::ios::binary);
    const std::string record((std::istreambuf_iterator<char>(recordFile)), std::istreambuf_iterator<char>());
    // The record starts with the stamp of the PNG bytes actually written, followed by the drawing
    // text exactly as the callback returned it.
    EXPECT_EQ(record, "Picture " + PictureStamp(png) + "\nFill 0 0 320 200 | 0 0 320 200 | #010203\n");
}

TEST_F(Snapshot, AnUnwritablePlaceIsReportedNotFatal)
{
    // The parent directory does not exist, so the write has to fail.
    const std::string path = (m_dir / "missing-dir" / "screen.png").string();
    ::testing::internal::CaptureStderr();
    {
        SnapshotWriter writer(path);
        writer.Offer(Filled(qRgb(1, 2, 3)));
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write the snapshot"), std::string::npos);
    // The failure is reported on stderr and leaves no file, and the writer's destruction still
    // returns normally.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
