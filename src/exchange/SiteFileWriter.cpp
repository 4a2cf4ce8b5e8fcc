#include "SiteFileWriter.h"

#include "GeneratedFile.h"

#include <DiagPicture.h>

#include <QMutexLocker>

SiteFileWriter::SiteFileWriter(int maxPending) : m_slots(maxPending) {}

SiteFileWriter::~SiteFileWriter()
{
    m_pool.waitForDone();
}

void SiteFileWriter::write(const QImage &image, const QString &path, const QString &owner)
{
    m_slots.acquire();
    m_pool.start([this, image, path, owner] {
        QString reason;
        if (!DiagPicture::SaveGif(DiagPicture::ToIndexed(image), path, &reason))
            failWith(QStringLiteral("Error in export of %1 (%2)").arg(owner, reason));
        m_slots.release();
    });
}

void SiteFileWriter::writePage(const QByteArray &bytes, const QString &path)
{
    m_slots.acquire();
    m_pool.start([this, bytes, path] {
        QString reason;
        if (!WriteGeneratedFile(path, bytes, &reason))
            failWith(reason + QStringLiteral("(File: ") + path + QLatin1Char(')'));
        m_slots.release();
    });
}

void SiteFileWriter::failWith(const QString &text)
{
    const QMutexLocker lock(&m_mutex);
    if (m_error.isEmpty())
        m_error = text;
    m_failed = true;
}

bool SiteFileWriter::finish(QString *error)
{
    m_pool.waitForDone();
    const QMutexLocker lock(&m_mutex);
    if (error)
        *error = m_error;
    return m_error.isEmpty();
}
