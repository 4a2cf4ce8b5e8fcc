#pragma once

#include "AttrList.h"

#include <DcOp.h>
#include <Geom.h>

#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct DeferredPicture;

// Makes a site's generated files on a pool of threads while the caller goes
// on with the next object: pictures painted from their recorded drawing,
// turned into their palette and written as GIF files, and pages filled from
// their template and values and written (making thousands of files costs the
// disk more than filling them). What is handed over is plain values: the
// workers never read the project, which stays with the caller's thread. At
// most `maxPending` pictures or batches of pages wait or are being made at a
// time, so a large site never holds more than those in memory.
class SiteFileWriter
{
public:
    // maxPending 0: twice the threads, at least 16; threads 0: one per
    // processor.
    explicit SiteFileWriter(int maxPending = 0, int threads = 0);
    ~SiteFileWriter(); // makes the pages kept and waits for every file
    SiteFileWriter(const SiteFileWriter &) = delete;
    SiteFileWriter &operator=(const SiteFileWriter &) = delete;

    // Hands a picture over as its drawing calls (DiagPicture::Record of the
    // bounds at `dpi`); waits while maxPending are in hand. `owner` names
    // what the picture shows in an error.
    void writePicture(const Rect &bounds, std::vector<DcOp> ops, int dpi, const QString &path,
                      const QString &owner);
    // Hands a page over: the template with its own elements replaced by the
    // values (FillAtrTagValues), written as WriteGeneratedFile does; a failure
    // is "<reason>(File: <path>)". Pages are kept until a batch is full.
    // `values[i]` is the value of `(*fields)[i]`, whose own value is not
    // read: the pages of one template share its entries, so handing a page
    // over copies no name.
    // With a deferred picture the page is made with it, on one thread: the
    // picture is measured, `values[imageField]` becomes its image element
    // and map, the page is written, then the picture. A picture too large
    // fails as writePicture's do, and its page is not written.
    void writePage(const QString &pageTemplate, std::shared_ptr<const AttrList> fields,
                   std::vector<QString> values, bool spanValues, const QString &path,
                   std::shared_ptr<DeferredPicture> picture = nullptr, size_t imageField = 0);
    // Whether a picture or page has failed so far (the caller may stop early).
    bool failed() const { return m_failed.load(); }
    // Waits for every file; false with the first failure's text
    // ("Error in export of <owner> (<reason>)" for a picture).
    bool finish(QString *error);
    // The picture files written so far (after finish: all of them).
    QStringList writtenPictures() const;

private:
    struct Page
    {
        QString pageTemplate;
        std::shared_ptr<const AttrList> fields;
        std::vector<QString> values;
        bool spanValues = false;
        QString path;
    };
    void run(std::function<void()> task);
    void handOverPages();
    // The page's values in the list's entries, the template filled and
    // written.
    void fillAndWrite(AttrList &list, Page &page);
    // The recorded picture painted and written; a failure is the export's.
    void paintAndSave(const Rect &bounds, const std::vector<DcOp> &ops, int dpi,
                      const QString &path, const QString &owner);
    void failWith(const QString &text);
    QThreadPool m_pool;
    QSemaphore m_slots;
    mutable QMutex m_mutex;
    // Pages go in batches: a page is quickly filled, and waking a worker
    // for each would cost the caller more than the page.
    std::vector<Page> m_pages;
    QString m_error;               // guarded by m_mutex
    QStringList m_writtenPictures; // guarded by m_mutex
    std::atomic<bool> m_failed{false};
};
