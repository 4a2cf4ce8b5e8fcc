/*
 * Makes a site's pictures and pages on a thread pool while the calling thread goes on collecting.
 * Work reaches the pool through run(), whose semaphore blocks the caller once the limit of tasks
 * is in hand. Plain pages gather in m_pages, which has no lock and so belongs to the calling
 * thread, and leave as one task per batch; a picture, or a page with a deferred picture, is a task
 * of its own. Workers report back through the first error text and the list of written pictures,
 * both under m_mutex. The results are complete only after finish(), which also sends the last
 * partial batch.
 */
#include "SiteFileWriter.h"

#include "AtrMarkup.h"
#include "GeneratedFile.h"

#include "ObjectPicture.h"

#include <DiagPicture.h>
#include <DiagramSnapshot.h>
#include <DrawContext.h>

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {
const size_t PagesPerBatch = 32;
// A worker keeps the memory of pictures up to this size for the next one.
const qsizetype LargestKeptCanvas = 32 * 1024 * 1024;

QString pictureError(const QString &owner, const QString &reason)
{
    return QStringLiteral("Error in export of %1 (%2)").arg(owner, reason);
}

// Enough files in hand that no worker waits for the caller's next one.
int pendingFor(int maxPending, int threads)
{
    if (maxPending > 0)
        return maxPending;
    // Four threads give max(16, 8) = 16 tasks in hand, twelve give 24.
    return std::max(16, 2 * (threads > 0 ? threads : QThread::idealThreadCount()));
}
} // namespace

SiteFileWriter::SiteFileWriter(int maxPending, int threads)
    : m_slots(pendingFor(maxPending, threads))
{
    // At 0 the pool keeps its default, QThread::idealThreadCount(), the count pendingFor() reckons
    // with.
    if (threads > 0)
        m_pool.setMaxThreadCount(threads);
}

SiteFileWriter::~SiteFileWriter()
{
    // The tasks capture this, so the members must outlive them.
    handOverPages();
    m_pool.waitForDone();
}

void SiteFileWriter::run(std::function<void()> task)
{
    // Taken on the calling thread before queueing, so it is the caller that waits. A task must not
    // call run() itself: with all slots taken, it would wait for a slot that its own end has to
    // free.
    m_slots.acquire();
    m_pool.start([this, task = std::move(task)] {
        task();
        m_slots.release();
    });
}

void SiteFileWriter::writePicture(const Rect &bounds, std::vector<DcOp> ops, int dpi,
                                  const QString &path, const QString &owner)
{
    run([this, bounds, ops = std::move(ops), dpi, path, owner] {
        paintAndSave(bounds, ops, dpi, path, owner);
    });
}

void SiteFileWriter::paintAndSave(const Rect &bounds, const std::vector<DcOp> &ops, int dpi,
                                  const QString &path, const QString &owner)
{
    // Each worker paints its pictures into the same memory (up to a size), so
    // that the pages of a picture are touched once.
    thread_local QImage colours;
    thread_local QImage indexed;
    QString reason;
    if (const QImage image = DiagPicture::Render(bounds, ops, dpi, &colours); image.isNull()) {
        reason = QStringLiteral("The picture is empty or too large.");
    } else if (const QByteArray gif =
                   DiagPicture::GifBytes(DiagPicture::ToIndexed(image, &indexed));
               gif.isEmpty()) {
        reason = DiagPicture::NoPicture(path);
    } else {
        // A generated file like the pages: the site is made again at will,
        // so no picture waits for the disk.
        bool opened = false;
        if (!WriteGeneratedFile(path, gif, &reason, &opened))
            reason = DiagPicture::WriteFailure(QStringLiteral("GIF"), path, reason, opened);
    }
    // Done after a failure too, as a pool thread would otherwise hold an oversized canvas on to
    // its next picture.
    for (QImage *canvas : {&colours, &indexed}) {
        if (canvas->sizeInBytes() > LargestKeptCanvas)
            *canvas = QImage();
    }
    if (!reason.isEmpty()) {
        failWith(pictureError(owner, reason));
        return;
    }
    const QMutexLocker lock(&m_mutex);
    m_writtenPictures.append(path);
}

void SiteFileWriter::writePage(const QString &pageTemplate, std::shared_ptr<const AttrList> fields,
                               std::vector<QString> values, bool spanValues, const QString &path,
                               std::shared_ptr<DeferredPicture> picture, size_t imageField)
{
    Page page{pageTemplate, std::move(fields), std::move(values), spanValues, path};
    if (!picture) {
        m_pages.push_back(std::move(page));
        // 70 plain pages leave as 32 and 32; the last 6 wait for finish() or the destructor.
        if (m_pages.size() >= PagesPerBatch)
            handOverPages();
        return;
    }
    run([this, page = std::move(page), picture = std::move(picture), imageField]() mutable {
        Rect bounds;
        QString reason;
        // Measuring comes first because the page needs the image element it yields; on failure
        // neither page nor picture is written.
        if (!FinishDeferredPicture(*picture, &bounds, &reason)) {
            failWith(pictureError(picture->owner, reason));
            return;
        }
        if (imageField < page.values.size())
            page.values[imageField] = PictureImageElement(picture->result);
        // A copy, since other threads may be reading the shared entries while fillAndWrite()
        // overwrites the values of this one.
        AttrList list = *page.fields;
        fillAndWrite(list, page);
        const DiagramSnapshot &snapshot = *picture->snapshot;
        const std::vector<DcOp> ops = DiagPicture::Record(
            bounds, [&snapshot](DrawContext &dc, const Rect &r) { snapshot.draw(dc, r); },
            picture->dpi);
        paintAndSave(bounds, ops, picture->dpi, picture->path, picture->owner);
    });
}

void SiteFileWriter::handOverPages()
{
    if (m_pages.empty())
        return;
    run([this, pages = std::exchange(m_pages, {})]() mutable {
        // The entries are copied once for the pages of one template.
        AttrList list;
        const AttrList *listOf = nullptr;
        for (Page &page : pages) {
            // Comparing addresses is enough: each page holds its entries alive for the whole loop,
            // so a new address means another list.
            if (page.fields.get() != listOf) {
                list = *page.fields;
                listOf = page.fields.get();
            }
            fillAndWrite(list, page);
        }
    });
}

void SiteFileWriter::fillAndWrite(AttrList &list, Page &page)
{
    // Each entry is assigned, so a reused list keeps nothing of the page before: with 5 entries
    // and 3 values the last two become empty. The values are moved out, so a page can be filled
    // only once.
    for (size_t i = 0; i < list.size(); ++i)
        list[i].value = i < page.values.size() ? std::move(page.values[i]) : QString();
    const QString text = FillAtrTagValues(page.pageTemplate, list, page.spanValues);
    QString reason;
    if (!WriteGeneratedFile(page.path, text.toUtf8(), &reason))
        failWith(reason + QStringLiteral("(File: ") + page.path + QLatin1Char(')'));
}

void SiteFileWriter::failWith(const QString &text)
{
    const QMutexLocker lock(&m_mutex);
    // Later failures do not replace the first text.
    if (m_error.isEmpty())
        m_error = text;
    m_failed = true;
}

bool SiteFileWriter::finish(QString *error)
{
    // The lock comes after the wait: a worker needs the mutex to record its result, and holding it
    // here would block both.
    handOverPages();
    m_pool.waitForDone();
    const QMutexLocker lock(&m_mutex);
    if (error)
        *error = m_error;
    return m_error.isEmpty();
}

QStringList SiteFileWriter::writtenPictures() const
{
    // Workers may still be appending; the copy lists the files in the order they were finished.
    const QMutexLocker lock(&m_mutex);
    return m_writtenPictures;
}
