#include "CHtmlEditViewZun2.h"

#include "CHtmlPropMF.h"
#include "EngineMovedReferences.h"
#include "HtmlBrowseFile.h"
#include "HtmlEditBridge.h"
#include "HtmlEditClipboard.h"
#include "HtmlEditDocs.h"
#include "HtmlEditDragDrop.h"
#include "HtmlEditFind.h"
#include "HtmlEditFormatting.h"
#include "HtmlEditLinks.h"
#include "HtmlEditPrinting.h"
#include "HtmlEditSync.h"
#include "HtmlEditViews.h"
#include "HtmlModelCommands.h"
#include "HtmlPalettePage.h"
#include "HtmlPalettePageCommands.h"
#include "HtmlSurfacePage.h"
#include "HtmlSurfacePatch.h"
#include "HtmlSurfaceReading.h"

#include <HtmlPageEncoding.h>
#include <SaveHtmlFile.h>
#include <SitePaths.h>

#include <CDictObj.h>
#include <CProjDoc.h>
#include <SiteService.h>

#include <ProgramFolders.h>

#include <AppHelp.h>
#include <NumberedMessages.h>
#include <PathUtil.h>

#include <BoundedFileRead.h>
#include <ChildFrame.h>
#include <CmdUI.h>
#include <CommandId.h>
#include <CommandRouter.h>
#include <CommandState.h>
#include <DocTemplate.h>
#include <MdiMainWindow.h>
#include <Prompt.h>

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>

namespace {

bool isPage(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

QString samePath(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    return clean;
}

QString jsonText(const QJsonValue &value)
{
    QJsonArray wrapper{value};
    const QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

} // namespace

CHtmlEditViewZun2::CHtmlEditViewZun2()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    registerCommands();
    m_formatting = new HtmlEditFormatting(*this);
    new HtmlEditPrinting(*this);
    m_links = new HtmlEditLinks(*this);
    new HtmlEditSync(*this);
    m_dragDrop = new HtmlEditDragDrop(*this);
    m_clipboard = new HtmlEditClipboard(*this);
    m_find = new HtmlEditFind(*this);
    s_views.append(this);
}

CHtmlEditViewZun2::~CHtmlEditViewZun2()
{
    s_views.removeOne(this);
    if (!m_host.isEmpty())
        HtmlEditEngine::unregisterSource(m_host);
}

void CHtmlEditViewZun2::registerCommands()
{
    const auto usable = [this] { return !m_bLoadFailed && m_ready; };
    onGuardedCommand(
        CommandId::EditUndo, [this, usable] { return usable() && m_undo.canUndo(); },
        [this] { undoOrRedo(true); });
    onGuardedCommand(
        CommandId::EditRedo, [this, usable] { return usable() && m_undo.canRedo(); },
        [this] { undoOrRedo(false); });
    // The trees are the documents: they can be saved when the surface is
    // gone.
    onGuardedCommand(
        CmdSaveHtml, [this, usable] { return usable() || (!m_bLoadFailed && m_surfaceLost); },
        [this] { SaveAllDocuments(); });
    // The site analysis of this page (of the whole template folder without
    // a site).
    onGuardedCommand(
        CmdAnalyzeHtml, [this] { return !m_bLoadFailed; },
        [this] {
            if (SiteService *sites = SiteService::installed())
                sites->AnalyzeSiteDocuments(projDoc(), site(), m_bNoSite ? QString() : topPath());
        });
    // A new page beside this one, made by the New HTML document dialog and
    // opened in its own window.
    onGuardedCommand(
        CmdNewHtml, [] { return true; },
        [this] {
            SiteService *sites = SiteService::installed();
            if (!m_bLoadFailed && sites)
                sites->NewSiteFolderOrDocument(projDoc(), m_strRootDir, m_strRelDir, QString(),
                                               nullptr);
        });
    // The editor's own help page.
    onGuardedCommand(
        CommandId::Help, [] { return true; }, [] { AppHelp::WinHelp(TemplateId, AppHelp::Index); });
    // The surface has no overwrite mode: while the editor is in front the
    // toggle is off and its pane is empty.
    for (int id : {CmdInsertMode, IndicatorInsert})
        onUpdate(id, [](CmdUI &ui) { ui.enable(false); });
    onGuardedCommand(CmdHtmlSource, usable, [this] {
        Prompt::current().messageBox(
            isModified() ? QStringLiteral("Changed!") : QStringLiteral("Clean!"), MsgBox::Ok, 0);
    });
    registerTableCommands();
    registerDialogCommands();
    HtmlModelCommands::registerOn(*this);
    CHtmlPropMF::registerOn(*this);
    HtmlPalettePageCommands::registerOn(*this);
}

// ---- Opening and finding ---------------------------------------------------------

CHtmlEditViewZun2 *CHtmlEditViewZun2::Open(CProjDoc *doc, CDictObj *site, const QString &path)
{
    if (!doc)
        return nullptr;
    if (CHtmlEditViewZun2 *open = FindHtmlEditView(doc, site, path)) {
        open->GetParentFrame()->ActivateFrame();
        return open;
    }
    const QString file = samePath(path);
    QString root = site ? samePath(SiteRootOf(doc, site))
                        : samePath(ProgramFolders::folder(ProgramFolders::Templates));
    if (root.isEmpty() || !PathIsWithin(file, root))
        root = QFileInfo(file).path(); // the page's own folder is all it may reach
    DocTemplate *tmpl = nullptr;
    auto *view = DocTemplate::CreateViewOf<CHtmlEditViewZun2>(doc, TemplateId, &tmpl);
    if (!view)
        return nullptr;
    view->m_siteId = site ? site->id() : 0;
    view->m_bNoSite = !site;
    view->m_strRootDir = root;
    const QString relative = QDir(root).relativeFilePath(file);
    view->m_strRelDir =
        QFileInfo(relative).path() == QLatin1String(".") ? QString() : QFileInfo(relative).path();
    view->m_strFileName = QFileInfo(file).fileName();
    tmpl->InitialUpdateFrame(view->GetParentFrame(), doc, true);
    return view;
}

CHtmlEditViewZun2 *CHtmlEditViewZun2::FindHtmlEditView(CProjDoc *doc, CDictObj *site,
                                                       const QString &path)
{
    if (!doc)
        return nullptr;
    for (View *view : doc->views()) {
        auto *edit = qobject_cast<CHtmlEditViewZun2 *>(view);
        if (!edit || (site && edit->site() != site))
            continue;
        if (edit->subDoc(path)
            || edit->m_missingFrames.contains(samePath(path), Qt::CaseInsensitive)
            || QString::compare(edit->topPath(), samePath(path), Qt::CaseInsensitive) == 0)
            return edit;
    }
    return nullptr;
}

CProjDoc *CHtmlEditViewZun2::projDoc() const
{
    return dynamic_cast<CProjDoc *>(GetDocument());
}

CDictObj *CHtmlEditViewZun2::site() const
{
    CProjDoc *doc = projDoc();
    return doc && m_siteId ? dynamic_cast<CDictObj *>(doc->FindObjInListById(m_siteId)) : nullptr;
}

QString CHtmlEditViewZun2::topPath() const
{
    return samePath(QDir(QDir(m_strRootDir).filePath(m_strRelDir)).filePath(m_strFileName));
}

QStringList CHtmlEditViewZun2::documentPaths() const
{
    QStringList paths;
    for (const auto &sub : m_SubDocList)
        paths.append(sub->path);
    return paths;
}

HtmlSubDoc *CHtmlEditViewZun2::subDoc(const QString &path) const
{
    const QString wanted = samePath(path);
    for (const auto &sub : m_SubDocList) {
        if (sub->path.compare(wanted, Qt::CaseInsensitive) == 0)
            return sub.get();
    }
    return nullptr;
}

HtmlDocument *CHtmlEditViewZun2::document(const QString &path) const
{
    HtmlSubDoc *sub = subDoc(path);
    return sub ? sub->tree.get() : nullptr;
}

HtmlSubDoc *CHtmlEditViewZun2::readSubDoc(const QString &path, QString *error)
{
    // The surface takes many seconds over a page much larger than any a
    // site is made of; such a page is refused rather than left hanging, as
    // is a "page" that never ends (a device or a pipe).
    QByteArray bytes;
    // A page that cannot be read whole in its encoding would be written back
    // altered: it is refused.
    if (ReadFileBounded(path, MaxPageBytes, &bytes, error) != BoundedRead::Whole
        || !HtmlPageReadsWhole(bytes, error))
        return nullptr;
    std::unique_ptr<HtmlDocument> tree = HtmlDocument::fromBytes(bytes, error);
    if (!tree)
        return nullptr;
    // The view's history holds the changed elements; the tree keeps no
    // copies of the page.
    tree->setKeepsPageCopies(false);
    HtmlSurfaceReading::readAsShown(*tree);
    // The top page, as it is read, says which program edits it; that is no
    // change of the user's.
    if (m_SubDocList.empty())
        stampPage(*tree, path);
    auto sub = std::make_unique<HtmlSubDoc>();
    sub->path = samePath(path);
    sub->tree = std::move(tree);
    HtmlSurfaceIds::assign(*sub->tree, &sub->nextId);
    m_SubDocList.push_back(std::move(sub));
    return m_SubDocList.back().get();
}

QSize CHtmlEditViewZun2::sizeHint() const
{
    // Three quarters of the window area it opens in, as a new window gets
    // on the desktop.
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        if (auto *area = qobject_cast<QMdiArea *>(above))
            return area->viewport()->size() * 3 / 4;
    }
    return {800, 600};
}

void CHtmlEditViewZun2::OnActivateView(bool activate, View *activated, View *deactivated)
{
    View::OnActivateView(activate, activated, deactivated);
    // The properties palette goes with the editor views: shown with the
    // project's, hidden when a view of another kind comes to the front.
    if (activate)
        CHtmlPropMF::ShowHtmlPropertiesWnd(true, projDoc());
    else if (activated && !qobject_cast<CHtmlEditViewZun2 *>(activated))
        CHtmlPropMF::ShowHtmlPropertiesWnd(false, nullptr);
}

// ---- Loading -----------------------------------------------------------------------

void CHtmlEditViewZun2::OnInitialUpdate()
{
    QString error;
    if (!readSubDoc(topPath(), &error)) {
        m_bLoadFailed = true;
        m_strFailedUrl = topPath();
        showLoadFailure();
        UpdateFrameTitle();
        if (QFileInfo::exists(m_strFailedUrl)) {
            // There, but not a page the editor can take on.
            Prompt::current().messageBox(QStringLiteral("The document '%1' cannot be edited: %2")
                                             .arg(QDir::toNativeSeparators(m_strFailedUrl), error),
                                         MsgBox::Ok | MsgBox::IconWarning, 0);
            return;
        }
        askForMissing(m_strFailedUrl, m_strFileName);
        return;
    }
    if (topHasUnnamedFrame()) {
        // Its frame cannot be shown until the page is mended by hand.
        m_bLoadFailed = true;
        m_strFailedUrl = topPath();
        showLoadFailure();
        UpdateFrameTitle();
        askForMissing(m_strFailedUrl, QString());
        return;
    }
    showSurface();
    UpdateFrameTitle();
}

void CHtmlEditViewZun2::showLoadFailure()
{
    showMessage(QStringLiteral("The document '%1' could not be loaded.")
                    .arg(QDir::toNativeSeparators(m_strFailedUrl)));
}

void CHtmlEditViewZun2::showMessage(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout()->addWidget(label);
    label->show(); // now, not when the layout's queued showing comes
}

void CHtmlEditViewZun2::onSurfaceLost(int status, int exitCode)
{
    (void)status; // whatever the reason, nothing shows the page any more
    if (m_surfaceLost)
        return;
    const bool neverShown = !m_everReady;
    m_ready = false;
    m_surfaceLost = true;
    readinessSettled();
    m_keyOrder.pageLost();
    m_web->hide();
    if (neverShown) {
        // The engine cannot show a page here at all: this page and every
        // other site page open in the desktop's own program from now on, and
        // no window is left behind that can do nothing.
        if (auto *views = dynamic_cast<HtmlEditViews *>(HtmlEditorPages::installed()))
            views->setUsable(false);
        Prompt::current().messageBox(
            QStringLiteral("The HTML editor cannot be used: its browser engine could not show "
                           "the page (exit code %1). Site pages open in the desktop's own "
                           "program.")
                .arg(exitCode),
            MsgBox::Ok | MsgBox::IconWarning, 0);
        Prompt::current().openUrl(QUrl::fromLocalFile(topPath()));
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (ChildFrame *frame = GetParentFrame())
                    frame->close();
            },
            Qt::QueuedConnection);
    } else {
        showMessage(QStringLiteral("The page can no longer be shown: the browser engine that "
                                   "showed it ended (exit code %1). Its changes are kept: save "
                                   "them, close this window and open the page again.")
                        .arg(exitCode));
    }
    UpdateFrameTitle();
}

void CHtmlEditViewZun2::showSurface()
{
    m_ready = false;
    if (!m_web) {
        QWebEngineProfile *profile = HtmlEditEngine::profile();
        m_host = HtmlEditEngine::registerSource(this);
        m_web = new QWebEngineView(this);
        layout()->addWidget(m_web);
        auto *page = new HtmlSurfacePage(profile, m_web);
        HtmlEditEngine::setUpSurfacePage(page);
        HtmlEditBridge::addScripts(page);
        m_bridge = new HtmlEditBridge(page);
        auto *channel = new QWebChannel(page);
        channel->registerObject(QStringLiteral("bridge"), m_bridge);
        page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
        connect(m_bridge, &HtmlEditBridge::documentsLoaded, this, &CHtmlEditViewZun2::onLoaded);
        connect(m_bridge, &HtmlEditBridge::elementChanged, this, &CHtmlEditViewZun2::onChanged);
        connect(m_bridge, &HtmlEditBridge::selectionChanged, this, &CHtmlEditViewZun2::onSelected);
        connect(m_bridge, &HtmlEditBridge::settleAnswered, this, &CHtmlEditViewZun2::onSettled);
        connect(m_bridge, &HtmlEditBridge::keysSeenByPage, this,
                [this](int wait) { m_keyOrder.answered(wait); });
        connect(m_bridge, &HtmlEditBridge::keysActedOn, this,
                [this](int keys) { m_keyOrder.pageSawKeys(keys); });
        connect(m_bridge, &HtmlEditBridge::framesetResized, this,
                &CHtmlEditViewZun2::OnResizeFrames);
        m_formatting->attachBridge(m_bridge);
        m_dragDrop->attachBridge(m_bridge);
        m_formatting->addToolBar();
        m_web->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_web, &QWidget::customContextMenuRequested, m_links,
                &HtmlEditLinks::OnShowContextMenu);
        connect(page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                    onSurfaceLost(status, exitCode);
                });
        m_web->setPage(page);
        m_web->installEventFilter(this);
        filterKeysOf(m_web);
    }
    m_keyOrder.pageReplaced();
    m_programSelections.pageReplaced();
    m_shownFiles.clear();
    for (const auto &sub : m_SubDocList)
        sub->surfaceShownAnew();
    const QString relative = QDir(m_strRootDir).relativeFilePath(topPath());
    const QUrl url(HtmlEditEngine::surfaceUrl(m_host, relative));
    static_cast<HtmlSurfacePage *>(m_web->page())->setOwnUrl(url);
    m_web->setUrl(url);
    watchReadiness();
}

bool CHtmlEditViewZun2::serveSurface(const QString &path, QByteArray *bytes, QByteArray *mimeType)
{
    if (isPage(path)) {
        HtmlSubDoc *sub = subDoc(path);
        QString error;
        if (!sub)
            sub = readSubDoc(path, &error);
        if (!sub && !QFileInfo::exists(path)) {
            // A frame's page that is not there: the frameset is shown (and
            // can be edited) with a note in its place, and the page is
            // offered for creation once the surface is ready.
            if (!m_missingFrames.contains(samePath(path)))
                m_missingFrames.append(samePath(path));
            *bytes = missingFramePage(path);
            *mimeType = "text/html;charset=utf-8";
            return true;
        }
        if (!sub)
            return false;
        *bytes = HtmlSurfaceIds::surfaceBytes(*sub->tree, &sub->nextId);
        *mimeType = "text/html;charset=utf-8";
        return true;
    }
    // Kept, so that the program's renewal of one of these files shows here.
    m_shownFiles.insert(samePath(path));
    return HtmlEditEngine::serveFile(path, bytes, mimeType);
}

void CHtmlEditViewZun2::onLoaded(const QStringList &documents)
{
    (void)documents;
    m_programSelections.pageLoaded();
    m_ready = true;
    m_everReady = true;
    readinessSettled();
    filterKeysOf(m_web);
    UpdateFrameTitle();
    // The keys typed next go into the page the user is in, without a click
    // first (a page shown again behind another window keeps its place).
    restoreSelection();
    auto *main = qobject_cast<MdiMainWindow *>(window());
    if (main && main->activeView() == this)
        FocusAtCaret();
    m_keyOrder.pageReady();
    Q_EMIT ready();
    for (const QString &missing : std::as_const(m_missingFrames)) {
        if (!m_missingAsked.contains(missing)) {
            m_missingAsked.append(missing);
            askForMissing(missing, QDir(QFileInfo(topPath()).path()).relativeFilePath(missing));
        }
    }
}

// ---- Editing --------------------------------------------------------------------------

void CHtmlEditViewZun2::onChanged(const QString &document, const QString &element,
                                  const QVariantList &attributes, const QString &content,
                                  int serial)
{
    HtmlSubDoc *sub = subDoc(HtmlEditEngine::pathOfUrl(*this, QLatin1Char('/') + document));
    if (sub)
        sub->reportsTaken = std::max(sub->reportsTaken, serial);
    const uint64_t id = element.toULongLong();
    _xmlNode *node = sub ? HtmlSurfaceIds::find(*sub->tree, id) : nullptr;
    if (!node)
        return;
    // Inside an element the screen shows in the engine's shape, the report
    // has no place in the tree: the surface reports the whole element.
    if (const uint64_t owed = sub->owed.around(node)) {
        sub->owed.askAgain(owed);
        settleOwed(*sub);
        return;
    }
    HtmlSurfaceIds::ElementState reported;
    for (const QVariant &pair : attributes) {
        const QVariantList nameValue = pair.toList();
        if (nameValue.size() == 2)
            reported.attributes.append({nameValue[0].toString(), nameValue[1].toString()});
    }
    reported.content = content;
    std::optional<HtmlSurfaceReading::Taken> taken =
        HtmlSurfaceReading::take(*sub->tree, node, reported, &sub->nextId);
    if (!taken)
        return;
    // Content the engine moved by itself carries the surface's addresses.
    if (RelativeEngineReferences(taken->element, *this, m_host, sub->path) > 0) {
        taken->after = HtmlSurfaceIds::stateOf(*sub->tree, taken->element);
        taken->surfaceDiffers = true;
    }
    // What the surface shows and the tree holds part: the surface is to
    // show what the tree holds (what is saved).
    sub->owed.given(*sub->tree, taken->element);
    if (taken->surfaceDiffers)
        sub->owed.owe(HtmlSurfaceIds::idOf(taken->element));
    settleOwed(*sub);
    if (taken->after == taken->before)
        return;
    m_undo.recordBurst(
        {sub->path, HtmlSurfaceIds::idOf(taken->element), taken->before, taken->after});
    changed();
}

void CHtmlEditViewZun2::settleOwed(HtmlSubDoc &sub)
{
    if (!m_web)
        return;
    const std::optional<HtmlSurfaceOwed::Settle> settle = sub.owed.due(sub.reportsTaken);
    if (!settle)
        return;
    HtmlSurfacePatch patch(m_strRootDir);
    for (uint64_t element : settle->give) {
        if (const _xmlNode *node = HtmlSurfaceIds::find(*sub.tree, element))
            patch.add(sub.path, element, HtmlSurfaceIds::stateOf(*sub.tree, node));
    }
    m_web->page()->runJavaScript(patch.settleScript(sub.path, settle->serial, settle->reportAgain),
                                 QWebEngineScript::ApplicationWorld);
}

void CHtmlEditViewZun2::onSettled(const QString &document, int serial, bool given)
{
    HtmlSubDoc *sub = subDoc(HtmlEditEngine::pathOfUrl(*this, QLatin1Char('/') + document));
    if (!sub)
        return;
    sub->owed.answered(serial, given);
    settleOwed(*sub);
}

// ---- Selection ---------------------------------------------------------------------

void CHtmlEditViewZun2::onSelected(const QString &document, const QString &type,
                                   const QString &anchor, int anchorOffset, const QString &focus,
                                   int focusOffset, int movesTaken)
{
    if (m_programSelections.reportIsCurrent(movesTaken))
        takeSelection(document, type, anchor, anchorOffset, focus, focusOffset);
}

void CHtmlEditViewZun2::takeSelection(const QString &document, const QString &type,
                                      const QString &anchor, int anchorOffset, const QString &focus,
                                      int focusOffset)
{
    HtmlSubDoc *sub = subDoc(HtmlEditEngine::pathOfUrl(*this, QLatin1Char('/') + document));
    if (!sub)
        return;
    // A document that lost its selection does not take the user's work
    // away from the one that has it.
    if (anchor.isEmpty() && focus.isEmpty() && sub->path != m_selection.document)
        return;
    m_selection = {sub->path,
                   HtmlEditSelection::typeOf(type),
                   anchor.toULongLong(),
                   anchorOffset,
                   focus.toULongLong(),
                   focusOffset};
    UpdateFrameTitle();
    Q_EMIT selectionChanged();
}

QString CHtmlEditViewZun2::activeDocumentPath() const
{
    return m_selection.document.isEmpty() ? topPath() : m_selection.document;
}

HtmlDocument *CHtmlEditViewZun2::activeDocument() const
{
    return document(activeDocumentPath());
}

HtmlElement CHtmlEditViewZun2::GetSelectedEl() const
{
    HtmlDocument *doc = m_bLoadFailed ? nullptr : activeDocument();
    return HtmlElement(doc ? HtmlEditSelect::selectedElement(*doc, m_selection) : nullptr);
}

bool CHtmlEditViewZun2::IsCaretInLink() const
{
    HtmlDocument *doc = m_bLoadFailed ? nullptr : activeDocument();
    if (!doc)
        return false;
    _xmlNode *caret = HtmlSurfaceIds::find(*doc, m_selection.focus);
    return HtmlEditSelect::enclosing(caret, QStringLiteral("a")) != nullptr;
}

bool CHtmlEditViewZun2::FocusAtCaret()
{
    if (m_bLoadFailed || !m_web || !m_ready)
        return false;
    m_web->setFocus();
    const QString relative = QDir(m_strRootDir).relativeFilePath(activeDocumentPath());
    runBeforeLaterKeys(QStringLiteral("kalvEditor.focus(%1)").arg(jsonText(relative)));
    return true;
}

bool CHtmlEditViewZun2::MoveCaretToPoint(const QPoint &point)
{
    if (m_bLoadFailed || !m_web || !m_ready)
        return false;
    m_web->setFocus();
    m_web->page()->runJavaScript(
        QStringLiteral("kalvEditor.caretAt(%1, %2)").arg(point.x()).arg(point.y()),
        QWebEngineScript::ApplicationWorld);
    return true;
}

void CHtmlEditViewZun2::pastePrimaryAt(const QPoint &point)
{
    if (m_bLoadFailed || !m_web || !m_ready)
        return;
    m_web->setFocus();
    // The caret's report comes with the answer: the paste goes where it is.
    const QPointer<CHtmlEditViewZun2> self(this);
    m_web->page()->runJavaScript(
        QStringLiteral("kalvEditor.caretReportAt(%1, %2)").arg(point.x()).arg(point.y()),
        QWebEngineScript::ApplicationWorld, [self](const QVariant &answer) {
            const QVariantList caret = answer.toList();
            if (!self || caret.size() != 3)
                return;
            const QString id = caret[1].toString();
            self->takeSelection(caret[0].toString(), QStringLiteral("None"), id, caret[2].toInt(),
                                id, caret[2].toInt());
            self->m_clipboard->pastePrimarySelection();
        });
}

bool CHtmlEditViewZun2::FocusDocument(const QPoint &point, bool moveCaret, bool click)
{
    if (moveCaret ? !MoveCaretToPoint(point) : !FocusAtCaret())
        return false;
    if (click) {
        QWidget *target = m_web->focusProxy() ? m_web->focusProxy() : m_web;
        const QPointF at(point);
        const QPointF global(target->mapToGlobal(point));
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
    return true;
}

void CHtmlEditViewZun2::assumeSelection(const HtmlEditSelection &selection)
{
    m_selection = selection;
    UpdateFrameTitle();
    Q_EMIT selectionChanged();
}

void CHtmlEditViewZun2::EmptySelection()
{
    HtmlDocument *doc = m_bLoadFailed || !m_ready ? nullptr : activeDocument();
    if (!doc || m_selection.type == HtmlEditSelection::None)
        return;
    // Known at once: a caret at the selection's end.
    const HtmlEditSelect::Span span = HtmlEditSelect::span(*doc, m_selection);
    if (span.container) {
        const uint64_t id = HtmlSurfaceIds::idOf(span.container);
        m_selection = {m_selection.document, HtmlEditSelection::None, id, span.end, id, span.end};
        Q_EMIT selectionChanged();
    }
    const QString relative = QDir(m_strRootDir).relativeFilePath(activeDocumentPath());
    moveSelectionInPage(QStringLiteral("collapse"), {jsonText(relative)});
}

QString CHtmlEditViewZun2::BrowseFile(QLineEdit *field, int controlId,
                                      const QString &documentFolderOf)
{
    const QString documentFolder = documentFolderOf.isEmpty()
                                       ? QDir::cleanPath(QDir(m_strRootDir).filePath(m_strRelDir))
                                       : QDir::cleanPath(documentFolderOf);
    const QString project = projDoc() ? projDoc()->GetPathName() : QString();
    const QString start =
        HtmlBrowseFile::StartFolder(field ? field->text() : QString(), documentFolder,
                                    HtmlBrowseFile::Remembered(project, controlId));
    const QString chosen = Prompt::current().openFileName(QStringLiteral("Select a file"), start,
                                                          HtmlBrowseFile::Filter(controlId));
    if (chosen.isEmpty())
        return QString();
    HtmlBrowseFile::Remember(project, controlId, QFileInfo(chosen).path());
    QString reference = QDir::cleanPath(chosen);
    if (!MakeRelativePath(&reference, documentFolder)) {
        ShowMsg(111);
        reference = QDir::cleanPath(chosen);
    }
    if (field) {
        field->setText(reference);
        field->setFocus();
        // A field of the properties palette takes the reference as if the
        // user had typed it and left the field.
        for (QWidget *up = field->parentWidget(); up; up = up->parentWidget()) {
            if (auto *page = qobject_cast<HtmlPalettePage *>(up)) {
                page->commit(field);
                break;
            }
        }
    }
    return reference;
}

bool CHtmlEditViewZun2::InsertHTML(const QString &html)
{
    HtmlSubDoc *sub = m_bLoadFailed || !m_ready ? nullptr : subDoc(activeDocumentPath());
    if (!sub)
        return false;
    const HtmlEditSelect::Span span =
        HtmlEditSelect::insertionSpan(HtmlEditSelect::span(*sub->tree, m_selection), html);
    if (!span.container)
        return false;
    m_undo.closeBurst();
    HtmlEditSelect::Insertion done;
    changeTree(*sub, span.container, [&] {
        done = HtmlEditSelect::insertHtml(*sub->tree, span, html, &sub->nextId);
        return done.element != nullptr;
    });
    if (!done.element)
        return false;
    const uint64_t id = HtmlSurfaceIds::idOf(span.container);
    // The caret follows the inserted content.
    placeCaret(sub->path, id, done.caret);
    return true;
}

void CHtmlEditViewZun2::afterKeysReachPage(std::function<void()> then)
{
    if (m_keyOrder.pageSawEveryKey())
        then();
    else
        afterPageCaughtUp(std::move(then));
}

void CHtmlEditViewZun2::afterPageCaughtUp(std::function<void()> then)
{
    if (!m_web || !m_ready) {
        then();
        return;
    }
    const int keys = m_keyOrder.keysHanded();
    const int wait = m_keyOrder.await([this, keys, then = std::move(then)] {
        m_keyOrder.pageSawKeys(keys);
        then();
    });
    m_web->page()->runJavaScript(QStringLiteral("kalvEditor.afterKeys(%1, %2)").arg(keys).arg(wait),
                                 QWebEngineScript::ApplicationWorld,
                                 [answer = m_keyOrder.answerTo(wait)](const QVariant &willAnswer) {
                                     if (!willAnswer.toBool())
                                         answer();
                                 });
}

void CHtmlEditViewZun2::runBeforeLaterKeys(const QString &script, std::function<void(bool ran)> ran)
{
    // A script that throws answers nothing: the answer says it ran.
    m_web->page()->runJavaScript(ran ? QStringLiteral("%1;\ntrue").arg(script) : script,
                                 QWebEngineScript::ApplicationWorld,
                                 [answer = m_keyOrder.answerTo(m_keyOrder.await()),
                                  ran = std::move(ran)](const QVariant &result) {
                                     if (ran)
                                         ran(result.toBool());
                                     answer();
                                 });
}

void CHtmlEditViewZun2::moveSelectionInPage(const QString &command, QStringList arguments)
{
    const int move = m_programSelections.moved();
    arguments.append(QString::number(move));
    const QPointer<CHtmlEditViewZun2> self(this);
    runBeforeLaterKeys(QStringLiteral("kalvEditor.%1(%2)").arg(command, arguments.join(u", ")),
                       [self, move](bool ran) {
                           if (self && !ran)
                               self->m_programSelections.notTaken(move);
                       });
}

void CHtmlEditViewZun2::placeCaret(const QString &path, uint64_t element, int offset, bool whole)
{
    // Here at once, and in the surface after any patch before it.
    const HtmlEditSelection::Type type =
        whole ? HtmlEditSelection::Control : HtmlEditSelection::None;
    m_selection = {path, type, element, offset, element, offset};
    const QString relative = QDir(m_strRootDir).relativeFilePath(path);
    if (m_web)
        moveSelectionInPage(QStringLiteral("select"),
                            {jsonText(relative), jsonText(QString::number(element)),
                             QString::number(offset),
                             whole ? QStringLiteral("true") : QStringLiteral("false")});
    Q_EMIT selectionChanged();
}

bool CHtmlEditViewZun2::SetSelectedHTMLEl(const QString &path, uint64_t element, bool whole)
{
    HtmlSubDoc *sub = m_bLoadFailed ? nullptr : subDoc(path);
    if (!sub || !HtmlSurfaceIds::find(*sub->tree, element))
        return false;
    placeCaret(sub->path, element, 0, whole);
    return true;
}

// ---- Undo ------------------------------------------------------------------------------

void CHtmlEditViewZun2::undoOrRedo(bool undo)
{
    if (undo ? !m_undo.canUndo() : !m_undo.canRedo())
        return;
    m_undo.closeBurst();
    const HtmlEditUndo::Transaction &transaction = undo ? m_undo.undoTop() : m_undo.redoTop();
    QList<HtmlEditUndo::Unit> units = transaction.units;
    if (undo)
        std::reverse(units.begin(), units.end());
    HtmlSurfacePatch patch(m_strRootDir);
    for (const HtmlEditUndo::Unit &unit : units) {
        HtmlSubDoc *sub = subDoc(unit.document);
        _xmlNode *node = sub ? HtmlSurfaceIds::find(*sub->tree, unit.element) : nullptr;
        const HtmlSurfaceIds::ElementState &state = undo ? unit.before : unit.after;
        if (node && HtmlSurfaceIds::applyState(*sub->tree, node, state, &sub->nextId))
            patch.add(unit, undo);
    }
    runPatch(patch);
    if (undo)
        m_undo.undone();
    else
        m_undo.redone();
    changed();
}

void CHtmlEditViewZun2::patchSurface(const QList<HtmlEditUndo::Unit> &units, bool undone)
{
    HtmlSurfacePatch patch(m_strRootDir);
    for (const HtmlEditUndo::Unit &unit : units)
        patch.add(unit, undone);
    runPatch(patch);
}

void CHtmlEditViewZun2::runPatch(const HtmlSurfacePatch &patch, bool keepSelection)
{
    if (!m_web || patch.isEmpty())
        return;
    // An element inside one the screen shows in the engine's shape stands
    // elsewhere there: the whole of that one is given the tree's state.
    HtmlSurfacePatch whole = patch;
    for (const auto &[path, element] : patch.elements()) {
        HtmlSubDoc *sub = subDoc(path);
        const _xmlNode *node =
            sub && !sub->owed.isEmpty() ? HtmlSurfaceIds::find(*sub->tree, element) : nullptr;
        if (!node)
            continue;
        if (const uint64_t owed = sub->owed.around(node)) {
            node = HtmlSurfaceIds::find(*sub->tree, owed);
            whole.add(sub->path, owed, HtmlSurfaceIds::stateOf(*sub->tree, node));
        }
        sub->owed.given(*sub->tree, node);
    }
    QJsonObject reportsTaken;
    for (const auto &sub : m_SubDocList)
        reportsTaken.insert(QDir(m_strRootDir).relativeFilePath(sub->path), sub->reportsTaken);
    m_web->page()->runJavaScript(whole.script(keepSelection, reportsTaken),
                                 QWebEngineScript::ApplicationWorld);
}

void CHtmlEditViewZun2::changed()
{
    m_outsideBefore.clear(); // a tree the site functions took is stale now
    ++m_changes;
    UpdateFrameTitle();
    Q_EMIT treeChanged();
}

void CHtmlEditViewZun2::documentAboutToChangeOutside(const QString &path)
{
    if (HtmlSubDoc *sub = subDoc(path))
        m_outsideBefore[sub->path] = std::make_unique<HtmlTreeSnapshot>(*sub->tree);
}

void CHtmlEditViewZun2::documentChangedOutside(const QString &path)
{
    HtmlSubDoc *sub = subDoc(path);
    if (!sub)
        return;
    HtmlSurfaceIds::assign(*sub->tree, &sub->nextId);
    std::unique_ptr<HtmlTreeSnapshot> before;
    if (auto taken = m_outsideBefore.find(sub->path); taken != m_outsideBefore.end()) {
        before = std::move(taken->second);
        m_outsideBefore.erase(taken);
    }
    QList<HtmlEditUndo::Unit> units;
    if (before && before->changes(*sub->tree, sub->path, &units)) {
        if (units.isEmpty())
            return;
        // One step of the history, element by element; the tree's own copy
        // of the page is not needed any more.
        m_undo.record(units);
        sub->tree->clearUndo();
        changed();
        // A few elements are patched; many are shown with the page anew.
        if (units.size() > 50) {
            if (m_web && !m_surfaceLost)
                showSurface();
            return;
        }
        patchSurface(units);
        return;
    }
    // A change the elements' units cannot take back (of the page's root or
    // head): the history no longer fits the tree.
    m_undo.clear();
    m_changedOutside = true;
    changed();
    if (m_web && !m_surfaceLost)
        showSurface();
}

void CHtmlEditViewZun2::navigateTo(const QString &path)
{
    const QString file = samePath(path);
    const QString relative = QDir(m_strRootDir).relativeFilePath(file);
    m_SubDocList.clear();
    m_missingFrames.clear();
    m_missingAsked.clear();
    m_undo.clear();
    m_undo.markSaved();
    m_changedOutside = false;
    m_closeAnsweredAt = ~quint64(0);
    ++m_changes;
    m_strRelDir =
        QFileInfo(relative).path() == QLatin1String(".") ? QString() : QFileInfo(relative).path();
    m_strFileName = QFileInfo(file).fileName();
    QString error;
    if (!readSubDoc(topPath(), &error)) {
        Prompt::current().messageBox(QStringLiteral("The document '%1' cannot be edited: %2")
                                         .arg(QDir::toNativeSeparators(topPath()), error),
                                     MsgBox::Ok | MsgBox::IconWarning, 0);
        m_bLoadFailed = true;
        m_strFailedUrl = topPath();
        UpdateFrameTitle();
        return;
    }
    showSurface();
    UpdateFrameTitle();
}

bool CHtmlEditViewZun2::isModified() const
{
    return m_changedOutside || !m_undo.isClean();
}

// ---- Saving and closing ---------------------------------------------------------

bool CHtmlEditViewZun2::SaveAllDocuments()
{
    if (m_bLoadFailed)
        return true;
    m_undo.closeBurst();
    for (const auto &sub : m_SubDocList) {
        stampBeforeSaving(*sub);
        QString error;
        if (!SaveHtmlPage(sub->path, *sub->tree, &error)) {
            Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
            UpdateFrameTitle();
            return false;
        }
    }
    ClearUndo();
    m_undo.markSaved();
    m_changedOutside = false;
    UpdateFrameTitle();
    return true;
}

void CHtmlEditViewZun2::ClearUndo()
{
    m_undo.clear();
}

bool CHtmlEditViewZun2::CanCloseDocument()
{
    if (m_bLoadFailed || !isModified() || m_closeAnsweredAt == m_changes)
        return true;
    QString name = m_strFileName;
    if (m_SubDocList.size() > 1)
        name += QStringLiteral(" + subdocument (%1)").arg(m_SubDocList.size() - 1);
    const int answer =
        Prompt::current().messageBox(QStringLiteral("Save changes to %1?").arg(name),
                                     MsgBox::YesNoCancel | MsgBox::IconWarning, 61699);
    if (answer == MsgBox::IdNo) {
        m_closeAnsweredAt = m_changes;
        return true;
    }
    if (answer != MsgBox::IdYes)
        return false;
    if (!SaveAllDocuments())
        return false;
    m_closeAnsweredAt = m_changes;
    return true;
}

QString CHtmlEditViewZun2::frameTitle() const
{
    HtmlEditCaption caption;
    if (CProjDoc *doc = projDoc())
        caption.projectTitle = doc->GetTitle();
    if (CDictObj *owner = site()) {
        caption.hasSite = true;
        caption.siteName = owner->GetName();
    }
    caption.relativeDir = QDir::toNativeSeparators(m_strRelDir);
    caption.fileName = m_strFileName;
    caption.documentCount = int(m_SubDocList.size());
    caption.activeUrl = m_selection.document; // the frame worked in, once known
    caption.undoable = isModified();
    return HtmlEditCaptionText(caption);
}

void CHtmlEditViewZun2::UpdateFrameTitle()
{
    ChildFrame *frame = GetParentFrame();
    const QString title = frameTitle();
    if (frame && frame->windowTitle() != title)
        frame->setWindowTitle(title);
}

// ---- Keys -----------------------------------------------------------------------------

void CHtmlEditViewZun2::focusInEvent(QFocusEvent *event)
{
    View::focusInEvent(event);
    // The window comes to the front for a click into the page just made.
    if (event->reason() == Qt::ActiveWindowFocusReason && m_pagePressed.isValid()
        && m_pagePressed.elapsed() < 250)
        keysToClickedPage();
}

void CHtmlEditViewZun2::keysToClickedPage()
{
    // A click into the page from another window brings this one to the
    // front, which gives the keys to the window: they go on to the page,
    // where the click put the caret, once the window is in front.
    QTimer::singleShot(0, this, [this] {
        QWidget *page = m_web ? m_web->focusProxy() : nullptr;
        if (page && QApplication::focusWidget() == this)
            page->setFocus(Qt::MouseFocusReason);
    });
}

void CHtmlEditViewZun2::filterKeysOf(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            filterKeysOf(child);
    }
}

namespace {

// Tab or Shift+Tab, without Ctrl or Alt.
bool isTableTab(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

int CHtmlEditViewZun2::acceleratorCommand(const QKeyEvent *event) const
{
    auto *main = qobject_cast<MdiMainWindow *>(window());
    if (!main)
        return 0;
    const QKeySequence pressed(event->keyCombination());
    for (QAction *action : main->actions()) {
        if (action->shortcut() != pressed)
            continue;
        const int id = CommandRouter::commandIdOf(action);
        // Keys of commands the view has no part in yet stay the surface's;
        // the others never reach it, also while the command can do nothing
        // (its state is asked afresh when it runs): the surface's own undo
        // and clipboard are never used.
        if (hasCommandHandler(id))
            return id;
    }
    return 0;
}

bool CHtmlEditViewZun2::dispatchCommand(int id)
{
    if (!hasCommandHandler(id))
        return false;
    if (caughtUpWithKeys())
        return View::dispatchCommand(id);
    // From the menu, a context menu or a tool bar right after typing: the
    // command is asked for again behind the keys typed before it, where
    // they left the caret, as a key of the command is.
    CommandState::setHandled(true);
    afterKeysBefore([this, id] { runCaughtUp(id); });
    return true;
}

bool CHtmlEditViewZun2::caughtUpWithKeys() const
{
    return m_commandCaughtUp || (m_keyOrder.pageSawEveryKey() && !m_keyOrder.holdsKeys());
}

void CHtmlEditViewZun2::afterKeysBefore(std::function<void()> step)
{
    if (caughtUpWithKeys()) {
        step();
        return;
    }
    m_keyOrder.afterHeldKeys(
        [this, step = std::move(step)]() mutable { afterKeysReachPage(std::move(step)); });
}

void CHtmlEditViewZun2::runCaughtUp(int id)
{
    auto *main = qobject_cast<MdiMainWindow *>(window());
    if (!main)
        return;
    // The keys held now came after the command: it goes before them.
    const QScopedValueRollback<bool> caughtUp(m_commandCaughtUp, true);
    main->commandRouter().executeIfEnabled(id);
}

bool CHtmlEditViewZun2::eventFilter(QObject *watched, QEvent *event)
{
    // A Tab handed on goes now: the keys held since came after it.
    if (m_keyOrder.busy() && !m_tabPassedOn) {
        const bool programKey = event->type() == QEvent::KeyPress
                                && acceleratorCommand(static_cast<QKeyEvent *>(event));
        if (m_keyOrder.holds(watched, event, programKey))
            return true;
    }
    switch (event->type()) {
    case QEvent::ChildAdded:
        // A navigation may give the surface a new focus widget.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            filterKeysOf(child);
        break;
    case QEvent::ShortcutOverride: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (acceleratorCommand(key)) {
            key->accept(); // the key press comes here, not to the surface
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Whether Tab goes to the next cell depends on where the caret is
        // once the page has caught up (a click or the keys before it may
        // have moved it into a table or out of one); else the page takes
        // the key as it would have.
        if (isTableTab(key) && !m_tabPassedOn) {
            const bool forward =
                key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier);
            afterPageCaughtUp([this, forward, target = QPointer<QObject>(watched),
                               tab = std::shared_ptr<QEvent>(key->clone())] {
                if (isInTableCell()) {
                    TabToCell(forward);
                } else if (target) {
                    const QScopedValueRollback<bool> passedOn(m_tabPassedOn, true);
                    QCoreApplication::sendEvent(target, tab.get());
                }
            });
            return true;
        }
        if (const int id = acceleratorCommand(key)) {
            afterKeysReachPage([this, id] { runCaughtUp(id); });
            return true;
        }
        if (m_web && watched == m_web->focusProxy())
            m_keyOrder.keyHandedToPage(key);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // The surface never pastes the primary selection itself: a middle
        // click puts the caret there and pastes it through our Paste.
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            m_pagePressed.start();
            keysToClickedPage();
        }
        if (mouse->button() != Qt::MiddleButton || !widget || !m_web)
            break;
        if (event->type() == QEvent::MouseButtonPress)
            pastePrimaryAt(widget->mapTo(m_web, mouse->position().toPoint()));
        return true;
    }
    default:
        break;
    }
    return View::eventFilter(watched, event);
}
