/*
 * Takes at most one picture a second on the offering thread and hands it to a writer thread
 * through one pending slot guarded by m_mtx and m_cv, where a newer offer replaces a picture the
 * thread has not yet taken. The destructor sets m_bStop and joins once the last pending picture is
 * written.
 */
#include "snapshot_writer.h"

#include <cstdlib>
#include <iostream>
#include <span>
#include <vector>

#include "core/picture_stamp.h"
#include "os/clock.h"
#include "os/durable_file.h"
#include "draw/picture_codec.h"

SnapshotWriter::SnapshotWriter(std::string strPath)
    : m_strPath(std::move(strPath)),
      m_bWithOps(std::getenv("PAVLUNE_SNAPSHOT_OPS") != nullptr && std::string(std::getenv("PAVLUNE_SNAPSHOT_OPS")) == "1"),
      m_thread([this] { Run(); })
{
}

SnapshotWriter::~SnapshotWriter()
{
    {
        std::lock_guard lock(m_mtx);
        m_bStop = true;
    }
    m_cv.notify_one();
    m_thread.join();
}

bool SnapshotWriter::IsDue() const
{
    // llabs makes a clock set back by a second or more count as due too.
    return !m_bTakenOnce || std::llabs(SecondsBetween(m_tLastTaken, Clock::Now())) >= 1;
}

void SnapshotWriter::Offer(Image32 image, const std::function<std::string()>& ops)
{
    if (!IsDue()) return;
    // The writer thread never reads these two fields, so they are kept outside the lock.
    m_bTakenOnce = true;
    m_tLastTaken = Clock::Now();
    std::string strOps = m_bWithOps && ops ? ops() : std::string();
    {
        std::lock_guard lock(m_mtx);
        m_imgPending = std::move(image);
        m_strOpsPending = std::move(strOps);
    }
    m_cv.notify_one();
}

void SnapshotWriter::Run()
{
    Image32 lastWritten;
    bool bReported = false;
    for (;;) {
        Image32 image;
        std::string strOps;
        {
            std::unique_lock lock(m_mtx);
            m_cv.wait(lock, [this] { return m_bStop || !m_imgPending.IsNull(); });
            // A stop with a picture still pending falls through to write it; only an empty slot
            // ends the thread.
            if (m_imgPending.IsNull()) {
                return;
            }
            std::swap(image, m_imgPending);
            std::swap(strOps, m_strOpsPending);
        }
        // An unchanged screen is not written again.
        if (image == lastWritten) {
            continue;
        }
        if (Write(image, strOps)) {
            lastWritten = std::move(image);
            bReported = false;
        } else if (!bReported) {
            std::cerr << "pavlune: cannot write the snapshot " << m_strPath << std::endl;
            bReported = true;
        }
    }
}

bool SnapshotWriter::Write(const Image32& image, const std::string& strOps)
{
    std::vector<std::uint8_t> png;
    if (!EncodePng(image, png)) return false;
    std::string strError;
    if (m_bWithOps) {
        // The record is written before the PNG, so its stamp names the PNG that is about to
        // replace the old one.
        const std::string strRecord = "Picture " + PictureStamp(png) + "\n" + strOps;
        const std::span<const std::uint8_t> record(reinterpret_cast<const std::uint8_t*>(strRecord.data()),
                                                   strRecord.size());
        if (!WriteFileDurably(m_strPath + ".ops", record, strError)) return false;
    }
    return WriteFileDurably(m_strPath, png, strError);
}
