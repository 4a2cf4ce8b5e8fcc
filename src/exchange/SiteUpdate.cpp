/*
 * Carries out a repair command on HTML pages, for the chosen check message or for those with the
 * command's number. RunSiteUpdate picks the messages and reports the outcome, UpdateRun walks them
 * page by page, and repair makes a single change. A page stays loaded over neighbouring messages,
 * and its repairs wait in m_pending until finishPage has finished it, so a message is settled
 * together with its page. The public results of UpdateRun are complete once process has returned.
 */
#include "SiteUpdate.h"

#include "HtmlDocument.h"
#include "HtmlDocumentUpdate.h"
#include "HtmlModelLookup.h"
#include "SiteFinding.h"
#include "SitePage.h"
#include "SitePaths.h"

#include <CDictObj.h>
#include <CProjDoc.h>
#include <MessageMenu.h>

#include <COutputBar.h>

#include <Prompt.h>

#include <QFileInfo>

#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr unsigned IdsCancelled = 8217;

// Ties two commands to one message number: "one" repairs the chosen message, "all" those listed
// with that number. The name serves as caption and in the report lines.
struct Operation
{
    int one;
    int all;
    int number;
    const char *name;
};
constexpr Operation Operations[] = {
    {33317, 33318, 113, "Update of all Diagrams"},
    {33319, 33320, 114, "Remove of all maps without diagrams"},
    {33327, 33328, 118, "Remove of all duplicate objects (maps, anchors, diagrams)"},
    {33322, 33323, 116, "Make up-to-date all references to Kalvenorium Objects"},
};

const Operation *operationOf(int command)
{
    for (const Operation &op : Operations)
        if (op.one == command || op.all == command)
            return &op;
    return nullptr;
}

// The first element of the tag and NAME that lies outside the program's own
// elements.
HtmlElement looseElement(const HtmlDocument &page, const QString &tag, const QString &name)
{
    // Occurrences 0, 1, 2 and so on are tried until one has no ATR ancestor. A null element also
    // ends the search and tells the caller that nothing was found.
    for (int occurrence = 0;; ++occurrence) {
        const HtmlElement element = GetElementFromDoc(page, tag, name, occurrence);
        if (element.isNull()
            || GetParentElWithTag(element.parent(), QStringLiteral("ATR")).isNull())
            return element;
    }
}

// One repair on the page; false with the reason (possibly empty) when the
// finding no longer holds or the repair failed.
bool repair(CProjDoc *doc, HtmlDocument &page, const CProjDoc::CCheckMsg &msg, QString *error)
{
    const auto *site = dynamic_cast<const CDictObj *>(doc->FindObjInListById(msg.obj2Id));
    const QString pageFolder = QFileInfo(msg.text1).path();
    // This repair works on the page as a whole, so text2 is not taken apart for it.
    if (msg.msgNr == 116)
        return UpdateDocumentTags(doc, page, pageFolder, site, error);
    // Only the first blank divides: "MAP a b" gives the tag MAP and the name "a b".
    const qsizetype blank = msg.text2.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    const QString tag = msg.text2.left(blank);
    const QString name = msg.text2.mid(blank + 1);
    switch (msg.msgNr) {
    case 114: {
        HtmlElement map = looseElement(page, tag, name);
        return !map.isNull() && map.setOuterHtml(QString());
    }
    case 118: {
        // Occurrence 1 is the second element, so the first one stays. Of three with one name, this
        // message removes the second; the former third then becomes occurrence 1 for a further
        // message.
        HtmlElement second = GetElementFromDoc(page, tag, name, 1);
        return !second.isNull() && second.setOuterHtml(QString());
    }
    case 113: {
        // The tag is fixed to IMG here; from text2 only the name is used.
        const HtmlElement img = looseElement(page, QStringLiteral("IMG"), name);
        if (img.isNull()) {
            *error = QStringLiteral("The picture '%1' is not found.").arg(name);
            return false;
        }
        return UpdateDiagramPicture(doc, page, img, pageFolder, site, error);
    }
    default:
        return false;
    }
}

// The work of one run over its list of findings.
class UpdateRun
{
public:
    UpdateRun(CProjDoc *doc, COutputBar *bar) : m_doc(doc), m_bar(bar), m_loader(doc) {}

    // Takes the messages in the given order and loads a page when its path differs from the one
    // before. Messages for pages A, A, B, A therefore cause three loads and make documents 3.
    void process(const std::vector<std::shared_ptr<CProjDoc::CCheckMsg>> &work)
    {
        for (const auto &msg : work) {
            // The stop is checked between messages, never within a repair, and the page in hand is
            // still finished after the loop.
            if (m_bar && m_bar->PollStop()) {
                stopped = true;
                break;
            }
            // m_started marks the first message, whose path could otherwise equal the still empty
            // m_path and never be loaded.
            if (!m_started || CanonicalSitePath(msg->text1) != CanonicalSitePath(m_path)) {
                m_started = true;
                ++documents;
                // The previous page must be finished before m_path and the loader move on, since
                // m_pending belongs to that page. At the first message nothing is pending yet.
                finishPage();
                m_path = msg->text1;
                QString error;
                if (!m_loader.load(m_path, &error)) {
                    // Not read whole, the page is not touched.
                    fail(QStringLiteral("Error Updating doc ") + m_path + QStringLiteral(" - ")
                             + error,
                         m_path + QStringLiteral(": ") + error);
                } else if (m_loader.fromEditor()) {
                    // The group spans the repairs on a page held by the editor and lasts until
                    // finishPage resets it.
                    m_group.emplace(*m_loader.page());
                }
            }
            HtmlDocument *page = m_loader.page();
            if (!page) {
                // The load error was reported when the page was first reached, so further messages
                // for it are skipped without another report.
                allProcessed = false;
                continue;
            }
            QString error;
            if (repair(m_doc, *page, *msg, &error)) {
                m_pending.push_back(msg);
            } else {
                allProcessed = false;
                // For 114 and 118 repair supplies no reason, so their failure shows only in
                // allProcessed and not among the counted errors.
                if (msg->msgNr == 113 || msg->msgNr == 116)
                    fail(QStringLiteral("Error Updating doc ") + m_path + QStringLiteral(" - ")
                             + error,
                         error);
            }
            line(QStringLiteral("Updating doc ") + m_path);
        }
        // No later message follows the last page to finish it, and a stopped run also ends here.
        finishPage();
    }

    bool stopped = false;
    // Any failed load, repair or finish clears this, and nothing sets it again.
    bool allProcessed = true;
    int documents = 0;
    int failures = 0;
    std::vector<std::shared_ptr<CProjDoc::CCheckMsg>> repaired;

private:
    void line(const QString &text)
    {
        if (m_bar)
            m_bar->AddLine(text, 0);
    }
    // Counts the failure and reports it on the bar, or in a message box when the run has none;
    // hence the two wordings.
    void fail(const QString &lineText, const QString &boxText)
    {
        ++failures;
        if (m_bar)
            m_bar->AddLine(lineText, 3);
        else
            Prompt::current().messageBox(boxText, MsgBox::IconError, 0);
    }
    // The page's repairs count once it is written (or left to its editor).
    void finishPage()
    {
        // The group was opened on the loader's page, so it is closed before the loader finishes
        // that page.
        m_group.reset();
        QString error;
        // Pending repairs stand for a changed page. When finishing fails they are dropped instead
        // of joining repaired, so their messages stay open.
        if (m_loader.finish(!m_pending.empty(), &error)) {
            repaired.insert(repaired.end(), m_pending.begin(), m_pending.end());
        } else {
            allProcessed = false;
            fail(error, error);
        }
        m_pending.clear();
    }

    CProjDoc *m_doc;
    COutputBar *m_bar;
    SitePageLoader m_loader;
    std::optional<HtmlDocument::ChangeGroup> m_group;
    QString m_path;
    bool m_started = false;
    std::vector<std::shared_ptr<CProjDoc::CCheckMsg>> m_pending;
};

// Finds the shared pointer behind the document's raw chosen pointer, so the run can share
// ownership. Null when the chosen message is not in the list.
std::shared_ptr<CProjDoc::CCheckMsg> chosenRecord(const CProjDoc *doc)
{
    for (const auto &msg : doc->checkMessages())
        if (msg.get() == doc->chosenMessage())
            return msg;
    return nullptr;
}
} // namespace

void RunSiteUpdate(CProjDoc *doc, int command)
{
    const Operation *op = operationOf(command);
    const std::shared_ptr<CProjDoc::CCheckMsg> chosen = doc ? chosenRecord(doc) : nullptr;
    // A null doc ends here too, because it leaves chosen null; the code below relies on doc being
    // set.
    if (!op || !chosen)
        return;
    const QString name = QLatin1String(op->name);
    if (command == op->one) {
        UpdateRun run(doc, nullptr);
        run.process({chosen});
        if (!run.repaired.empty())
            chosen->resolved = true;
        Prompt::current().messageBox(
            QStringLiteral("Done! ")
                + (run.allProcessed ? QString()
                                    : QStringLiteral("Not all documents could be processed!")),
            MsgBox::IconInformation, 0);
        return;
    }

    std::vector<std::shared_ptr<CProjDoc::CCheckMsg>> work;
    for (const auto &msg : doc->checkMessages())
        if (msg->msgNr == op->number)
            work.push_back(msg);
    BusyOptions busy;
    busy.document = doc;
    // Without a bar the command ends before any page is loaded.
    COutputBar *bar = BeginBusyFunction(name, busy);
    if (!bar)
        return;
    // The handler keeps the bare doc pointer, which must stay valid for as long as the handler can
    // be called.
    bar->SetLineMenuHandler(
        [doc](int line, QWidget *parent) { return MessageMenuOfLine(doc, line, parent); });
    bar->SetCaption(name);
    bar->AddLine(name + QStringLiteral(" is started!"), 0);
    bar->SetRunning();

    UpdateRun run(doc, bar);
    run.process(work);
    // The loop runs over the run's own list, so removing messages does not disturb the iteration.
    // Repairs completed before a stop are removed as well.
    for (const auto &msg : run.repaired)
        doc->RemoveCheckMessage(msg.get());
    // The findings still open keep a line to reach their repairs from.
    for (const auto &msg : doc->checkMessages())
        RelistSiteFinding(doc, bar, *msg);
    if (!run.stopped)
        bar->AddLine(QStringLiteral("%1 HTML-documents updated.").arg(run.documents), 0);
    if (!run.allProcessed)
        bar->AddLine(QStringLiteral("Not all documents could be processed!"), 0);
    if (run.stopped)
        bar->AddResLine(IdsCancelled, 0);
    bar->AddLine(QStringLiteral("Finished %1 - %2 error(s), %3 warning(s)")
                     .arg(name)
                     .arg(run.failures)
                     .arg(0),
                 0);
    bar->EndBusy();
}
