#pragma once

#include <QImage>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThreadPool>

#include <atomic>

// Writes a site's generated files on a pool of threads while the caller goes
// on with the next object: rendered pictures as GIF files (turning a picture
// into its palette and compressing it costs more than drawing it) and filled
// pages (making thousands of files costs the disk more than filling them). At
// most `maxPending` files wait or are being written at a time, so a large
// site never holds more than those in memory.
class SiteFileWriter
{
public:
    explicit SiteFileWriter(int maxPending = 16);
    ~SiteFileWriter(); // waits for the pictures still being written
    SiteFileWriter(const SiteFileWriter &) = delete;
    SiteFileWriter &operator=(const SiteFileWriter &) = delete;

    // Hands the picture over; waits while maxPending are in hand. `owner`
    // names what the picture shows in an error.
    void write(const QImage &image, const QString &path, const QString &owner);
    // Hands a filled page over, written as WriteGeneratedFile does; a failure
    // is "<reason>(File: <path>)".
    void writePage(const QByteArray &bytes, const QString &path);
    // Whether a picture or page has failed so far (the caller may stop early).
    bool failed() const { return m_failed.load(); }
    // Waits for every file; false with the first failure's text
    // ("Error in export of <owner> (<reason>)" for a picture).
    bool finish(QString *error);

private:
    void failWith(const QString &text);
    QThreadPool m_pool;
    QSemaphore m_slots;
    QMutex m_mutex;
    QString m_error; // guarded by m_mutex
    std::atomic<bool> m_failed{false};
};
