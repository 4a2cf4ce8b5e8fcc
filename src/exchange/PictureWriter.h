#pragma once

#include <QImage>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThreadPool>

#include <atomic>

// Writes rendered pictures as GIF files on a pool of threads while the caller
// goes on with the next object: turning a picture into its palette and
// compressing it costs more than drawing it. At most `maxPending` pictures
// wait or are being written at a time, so a large site never holds more than
// those in memory.
class PictureWriter
{
public:
    explicit PictureWriter(int maxPending = 16);
    ~PictureWriter(); // waits for the pictures still being written
    PictureWriter(const PictureWriter &) = delete;
    PictureWriter &operator=(const PictureWriter &) = delete;

    // Hands the picture over; waits while maxPending are in hand. `owner`
    // names what the picture shows in an error.
    void write(const QImage &image, const QString &path, const QString &owner);
    // Whether a picture has failed so far (the caller may stop early).
    bool failed() const { return m_failed.load(); }
    // Waits for every picture; false with the first failure's text
    // ("Error in export of <owner> (<reason>)").
    bool finish(QString *error);

private:
    QThreadPool m_pool;
    QSemaphore m_slots;
    QMutex m_mutex;
    QString m_error; // guarded by m_mutex
    std::atomic<bool> m_failed{false};
};
