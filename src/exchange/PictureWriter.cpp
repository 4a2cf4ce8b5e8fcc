/*
 * Takes a semaphore slot on the calling thread for each picture and frees it from the pool thread
 * when saving ends, whether it worked or not.
 */
#include "PictureWriter.h"

#include <DiagPicture.h>

#include <QMutexLocker>

PictureWriter::PictureWriter(int maxPending) : m_slots(maxPending) {}

PictureWriter::~PictureWriter()
{
    // Running tasks use the members, so they must end before those are destroyed.
    m_pool.waitForDone();
}

void PictureWriter::write(const QImage &image, const QString &path, const QString &owner)
{
    m_slots.acquire();
    m_pool.start([this, image, path, owner] {
        QString reason;
        if (!DiagPicture::SaveGif(DiagPicture::ToIndexed(image), path, &reason)) {
            const QMutexLocker lock(&m_mutex);
            if (m_error.isEmpty())
                m_error = QStringLiteral("Error in export of %1 (%2)").arg(owner, reason);
            m_failed = true;
        }
        m_slots.release();
    });
}

bool PictureWriter::finish(QString *error)
{
    m_pool.waitForDone();
    const QMutexLocker lock(&m_mutex);
    if (error)
        *error = m_error;
    return m_error.isEmpty();
}
