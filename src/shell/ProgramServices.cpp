// The one implementation of the services the lower layers ask of the
// program, and the place where all of them are installed.
#include "ProgramServices.h"

#include "CMainFrame.h"
#include "CTreeDocTemplate.h"
#include "CZunApp.h"
#include "ProgramEditService.h"

#include <CDlgNewSite.h>

#include <CDiagObj.h>
#include <CDlgSelObj.h>
#include <CDiagVw.h>
#include <DecisionFlows.h>

#include <CMatObj.h>
#include <CMatVw.h>
#include <CPropVw2.h>
#include <CTreeVw.h>

#include <CObjType.h>
#include <CProjDoc.h>
#include <DictFile.h>
#include <ExchangeService.h>
#include <HtmlEditorPages.h>
#include <SiteService.h>

#include <ProjViewClient.h>

#include <ChildFrame.h>
#include <PlainDialogs.h>
#include <View.h>

#include <QMdiArea>
#include <QStringList>

namespace {
// The selection of the view a window shows, if it is a project's view.
CObj *selectionOf(ChildFrame *frame)
{
    // A null frame, a window without an active view and a view that is not a ProjViewClient all
    // end in null, so callers need no checks of their own.
    auto *client = frame ? dynamic_cast<ProjViewClient *>(frame->GetActiveView()) : nullptr;
    return client ? client->GetSelectedObj() : nullptr;
}

// The window area that holds the document's views: the first view in a
// window finds it.
QMdiArea *areaOf(const CProjDoc *doc)
{
    // Views without a parent frame, or whose frame lies in no area, are passed over. Null
    // therefore means that no view of the document is in an area, not just that the document has
    // no views.
    for (View *view : doc->views()) {
        ChildFrame *frame = view->GetParentFrame();
        if (QMdiArea *area = frame ? frame->mdiArea() : nullptr)
            return area;
    }
    return nullptr;
}
} // namespace

// Null without an application; the dialogs below then get no parent window.
QWidget *ProgramServices::parentWindow() const
{
    return m_app ? m_app->mainFrame() : nullptr;
}

// The service slots hold plain pointers to this object and to its m_newDiagram, so they must be
// cleared before either is destroyed.
ProgramServices::~ProgramServices()
{
    uninstallAll();
}

// Five of the interfaces are implemented by this object itself; editing and new diagrams are
// served by separate objects. A slot added here needs its counterpart in uninstallAll, or it would
// keep a pointer to a destroyed object.
void ProgramServices::installAll()
{
    ProjectServices::install(this);
    HelpService::install(this);
    AnalysisServices::install(this);
    EditService::install(&ProgramEditService::instance());
    DescriptionServices::install(this);
    NewDiagramService::install(&m_newDiagram);
    PrinterPageSource::install(this);
    // The page of this program's printer, asked for at its first use.
    CDiagObj::ForgetPrinterPageSize();
}

// Each slot is cleared only while it still holds what installAll put there. Services that someone
// else installed in the meantime survive, and a second call, such as the destructor's after an
// explicit one, changes nothing.
void ProgramServices::uninstallAll()
{
    if (ProjectServices::installed() == this)
        ProjectServices::install(nullptr);
    if (HelpService::installed() == this)
        HelpService::install(nullptr);
    if (AnalysisServices::installed() == this)
        AnalysisServices::install(nullptr);
    if (EditService::installed() == &ProgramEditService::instance())
        EditService::install(nullptr);
    if (DescriptionServices::installed() == this)
        DescriptionServices::install(nullptr);
    if (NewDiagramService::installed() == &m_newDiagram)
        NewDiagramService::install(nullptr);
    if (PrinterPageSource::installed() == this)
        PrinterPageSource::install(nullptr);
}

// Looks at the installed slots alone, whoever filled them. ExchangeService, SiteService and
// HtmlEditorPages are checked here although installAll does not set them, so the list is empty
// only once those have been installed elsewhere as well.
QStringList ProgramServices::servicesMissing()
{
    QStringList missing;
    if (!ProjectServices::installed())
        missing.append(QStringLiteral("ProjectServices"));
    if (!HelpService::installed())
        missing.append(QStringLiteral("HelpService"));
    if (!AnalysisServices::installed())
        missing.append(QStringLiteral("AnalysisServices"));
    if (!EditService::installed())
        missing.append(QStringLiteral("EditService"));
    if (!NewDiagramService::installed())
        missing.append(QStringLiteral("NewDiagramService"));
    if (!ExchangeService::current())
        missing.append(QStringLiteral("ExchangeService"));
    if (!SiteService::installed())
        missing.append(QStringLiteral("SiteService"));
    if (!HtmlEditorPages::installed())
        missing.append(QStringLiteral("HtmlEditorPages"));
    if (!DescriptionServices::installed())
        missing.append(QStringLiteral("DescriptionServices"));
    if (!PrinterPageSource::installed())
        missing.append(QStringLiteral("PrinterPageSource"));
    return missing;
}

// Without a main template there are no documents to count, and the answer is 1 rather than 0.
int ProgramServices::openProjectCount()
{
    return m_app->mainTemplate() ? int(m_app->mainTemplate()->documents().size()) : 1;
}

Size ProgramServices::defaultPrinterPage()
{
    return m_app ? m_app->DefaultPrinterPageSize() : Size();
}

bool ProgramServices::saveOptions()
{
    QString error;
    return DictFile::saveOptions(m_app->userDictionaryFolder(), &error);
}

void ProgramServices::pathChanged(CProjDoc *doc)
{
    // File Open and File New start where the project now lies.
    m_app->SetProjectsFolder(QString(), doc->GetPathName());
}

void ProgramServices::activateObject(CProjDoc *doc, CObj *obj)
{
    // A new object or a check message's object is shown in the project's
    // tree, whose window comes to the front.
    if (doc->OnTree())
        CTreeVw::SelectObjectInViews(doc, obj);
}

// The object's dynamic type picks the kind of view. Null comes back for anything that is neither a
// diagram nor a matrix, and openDiagramAt reports that as a failure.
View *ProgramServices::openView(CProjDoc *doc, CDictVwObj *obj)
{
    if (auto *diagram = dynamic_cast<CDiagObj *>(obj))
        return CDiagVw::OpenViewObj(doc, diagram);
    if (auto *matrix = dynamic_cast<CMatObj *>(obj))
        return CMatVw::OpenViewObj(doc, matrix);
    return nullptr;
}

View *ProgramServices::openPropertyView(CProjDoc *doc)
{
    return CPropVw2::OpenFor(doc);
}

// With activeView set, only the active window counts, even if it has nothing selected. Otherwise
// the active window is left out and the others are searched, from the most recently activated
// back, for the first that has a selection.
CObj *ProgramServices::selectedObj(const CProjDoc *doc, bool activeView)
{
    QMdiArea *area = areaOf(doc);
    if (!area)
        return nullptr;
    auto *active = qobject_cast<ChildFrame *>(area->activeSubWindow());
    if (activeView)
        return selectionOf(active);
    // Window order: the newest activated first.
    const QList<QMdiSubWindow *> order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Qt lists the most recently activated window last, hence the walk from the end. If A, B and
    // then C were activated, the list is A, B, C: C is active and skipped, B is asked next, and A
    // only if B has no selection.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto *frame = qobject_cast<ChildFrame *>(*it);
        // This also skips a subwindow that is no ChildFrame when there is no active one, as both
        // pointers are null then; otherwise selectionOf turns the null frame into null.
        if (frame == active)
            continue;
        if (CObj *obj = selectionOf(frame))
            return obj;
    }
    return nullptr;
}

// The names are collected in the order of the candidates, so the index chosen in the dialog is
// also the index of the object: choosing the third name gives 2 and returns candidates[2]. A
// negative index means that nothing was chosen and gives null.
CDictVwObj *ProgramServices::chooseViewObj(CProjDoc *, CDictObj *owner,
                                           const std::vector<CDictVwObj *> &candidates)
{
    QStringList names;
    for (const CDictVwObj *diagram : candidates)
        names.append(diagram->GetName());
    const int chosen =
        PlainDialogs::chooseItem(parentWindow(), QStringLiteral("Open Diagram"),
                                 QStringLiteral("Select a diagram of ") + owner->GetName(), names);
    return chosen < 0 ? nullptr : candidates[size_t(chosen)];
}

bool ProgramServices::promptNewSite(CProjDoc *doc, bool show, QString *name, QString *siteFolder)
{
    return CDlgNewSite::AskNewSite(doc, show, name, siteFolder);
}

// Only the type shapes the question: its name is the title and also ends the prompt. The document
// is not consulted, so a name already in use is not noticed here.
bool ProgramServices::promptNewObjName(CProjDoc *, const CObjType *type, QString *name)
{
    return PlainDialogs::askText(parentWindow(), type->GetTypeName(1),
                                 QStringLiteral("Enter name for a new ") + type->GetTypeName(1),
                                 name);
}

bool ProgramServices::selectOrCreateObj(CProjDoc *doc, SelObjRequest &request)
{
    return CDlgSelObj::Ask(doc, request, parentWindow());
}

std::vector<DecisionSymbolFlows> ProgramServices::decisionFlows(const SerialObject *decision)
{
    return CollectDecisionFlows(decision);
}

void ProgramServices::WinHelp(uint32_t data, unsigned command)
{
    m_app->WinHelp(data, command);
}
