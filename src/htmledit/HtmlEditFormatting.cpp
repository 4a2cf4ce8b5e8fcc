#include "HtmlEditFormatting.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlEditBridge.h"
#include "HtmlGlyphs.h"
#include "HtmlLayoutCmd.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfacePatch.h"
#include "dialogs/CDlgEditorOptions.h"

#include <CDlgGen.h>

#include <ChildFrame.h>
#include <CmdUI.h>
#include <CommandRouter.h>
#include <MdiMainWindow.h>
#include <MenuBuilder.h>

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QJsonArray>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

QString jsonString(const QString &text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// "rgb(r, g, b)" or "#rrggbb", as the surface reports a colour.
QColor colorOfValue(const QString &value)
{
    static const QRegularExpression rgb(QStringLiteral("rgba?\\((\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const QRegularExpressionMatch match = rgb.match(value);
    if (match.hasMatch())
        return QColor(match.captured(1).toInt(), match.captured(2).toInt(),
                      match.captured(3).toInt());
    const QColor color(value);
    return color.isValid() ? color : QColor(Qt::black);
}

// Selects the item with the text; the selection stays when none has it.
void selectText(QComboBox *box, const QString &text)
{
    const int index = text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly);
    if (index >= 0 && box->currentIndex() != index)
        box->setCurrentIndex(index);
}

} // namespace

HtmlEditFormatting::HtmlEditFormatting(CHtmlEditViewZun2 &view)
    : QObject(&view), m_view(view), m_glyphsShown(HtmlGlyphs::ShowGlyphs())
{
    for (const HtmlEditCommand &row : HtmlEditCommands()) {
        // The text colour asks for its colour first (below).
        if (!*row.surfaceCommand || row.id == CmdTextColor)
            continue;
        m_view.onCommand(row.id, [this, row] {
            if (usable())
                exec(row);
        });
        m_view.onUpdate(row.id, [this, row](CmdUI &ui) { updateRow(row, ui); });
    }
    m_view.onCommand(CmdTextColor, [this] { OnTextColor(); });
    m_view.onUpdate(CmdTextColor, [this](CmdUI &ui) {
        ui.enable(usable() && stateOf("foreColor").value(QStringLiteral("enabled")).toBool());
    });
    m_view.onCommand(CmdShowGlyphs, [this] { OnEditHtmltags(); });
    m_view.onUpdate(CmdShowGlyphs, [this](CmdUI &ui) {
        ui.enable(usable());
        ui.setChecked(m_glyphsShown);
    });
    m_view.onGuardedCommand(
        CmdEditorOptions, [this] { return !m_view.m_bLoadFailed; }, [this] { OnEditorOptions(); });
    // The format boxes are enabled by the state of their commands.
    const QList<QPair<int, const char *>> boxes = {
        {CmdFontName, "fontName"}, {CmdFontSize, "fontSize"}, {CmdBlockFormat, "formatBlock"}};
    for (const auto &[id, command] : boxes) {
        m_view.onUpdate(id, [this, command](CmdUI &ui) {
            ui.enable(usable() && stateOf(command).value(QStringLiteral("enabled")).toBool());
        });
    }
    connect(&m_view, &CHtmlEditViewZun2::ready, this, [this] { ExecOptions(m_glyphsShown); });
}

void HtmlEditFormatting::attachBridge(HtmlEditBridge *bridge)
{
    m_bridge = bridge;
    glyphsFromThePagesStart(HtmlGlyphs::StyleSheet(m_glyphsShown));
    connect(bridge, &HtmlEditBridge::statesReported, this, &HtmlEditFormatting::onStates);
    connect(bridge, &HtmlEditBridge::commandFinished, this, &HtmlEditFormatting::onCommandFinished);
}

void HtmlEditFormatting::addToolBar()
{
    auto *main = qobject_cast<MdiMainWindow *>(m_view.window());
    if (!main || m_toolBar)
        return;
    m_toolBar = main->menuBuilder().buildToolBar(ToolBarId, QStringLiteral("Html Edit"), &m_view);
    if (!m_toolBar)
        return;
    m_toolBar->setIconSize(QSize(16, 16));
    if (auto *layout = qobject_cast<QVBoxLayout *>(m_view.layout()))
        layout->insertWidget(0, m_toolBar);
    updateToolBar();
    // A click on a button of the bar (and the dialog it may open) leaves
    // the keys with the page, not with the bar. The page takes them as the
    // button goes down: the command then finds the caret where it stays,
    // and the formatting it sets there holds for the keys typed next.
    for (QAction *action : m_toolBar->actions()) {
        if (auto *button = qobject_cast<QAbstractButton *>(m_toolBar->widgetForAction(action)))
            connect(button, &QAbstractButton::pressed, this, &HtmlEditFormatting::keysToPage);
    }
    // The format boxes show the state of the view that becomes active.
    connect(main->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (window && window == m_view.GetParentFrame())
            SetFontState();
    });
    // The main frame's boxes serve the active editor view.
    for (int id : {int(CmdFontName), int(CmdFontSize), int(CmdBlockFormat)}) {
        if (QComboBox *combo = box(id)) {
            connect(combo, &QComboBox::activated, this, [this, id, combo](int index) {
                auto *frame = qobject_cast<MdiMainWindow *>(m_view.window());
                if (frame && frame->activeView() == &m_view) {
                    // The page has the keys again, and the format goes to its
                    // selection; the typing goes on there, not in the box.
                    keysToPage();
                    OnFormatBox(id, combo->itemText(index));
                }
            });
        }
    }
}

QToolBar *HtmlEditFormatting::toolBar() const
{
    return m_toolBar;
}

void HtmlEditFormatting::keysToPage()
{
    auto *frame = qobject_cast<MdiMainWindow *>(m_view.window());
    if (frame && frame->activeView() == &m_view)
        m_view.FocusAtCaret();
}

void HtmlEditFormatting::OnFormatBox(int id, const QString &text)
{
    if (id == CmdFontName && !text.isEmpty()) {
        exec({id, "fontName", false}, text);
    } else if (id == CmdFontSize) {
        // The surface's sizes are 1 to 7: the first as large as the points.
        const int points = text.toInt();
        int size = 7;
        while (size > 1 && HtmlFontSizePoints(size - 1) >= points)
            --size;
        if (points > 0)
            exec({id, "fontSize", false}, QString::number(size));
    } else if (id == CmdBlockFormat) {
        for (const HtmlBlockFormat &format : HtmlBlockFormats()) {
            if (text == QLatin1String(format.text))
                exec({id, "formatBlock", false},
                     QLatin1Char('<') + QLatin1String(format.tag) + QLatin1Char('>'));
        }
    }
}

void HtmlEditFormatting::updateToolBar()
{
    auto *main = qobject_cast<MdiMainWindow *>(m_view.window());
    if (main && m_toolBar)
        main->commandRouter().updateActions(m_toolBar->actions());
}

bool HtmlEditFormatting::usable() const
{
    return !m_view.m_bLoadFailed && m_view.m_ready && m_view.m_web;
}

QVariantMap HtmlEditFormatting::stateOf(const char *surfaceCommand) const
{
    return m_states.value(QString::fromLatin1(surfaceCommand)).toMap();
}

void HtmlEditFormatting::updateRow(const HtmlEditCommand &row, CmdUI &ui) const
{
    const QVariantMap state = stateOf(row.surfaceCommand);
    const bool enabled = usable() && state.value(QStringLiteral("enabled")).toBool();
    if (row.latched)
        ui.setChecked(enabled && state.value(QStringLiteral("state")).toBool());
    ui.enable(enabled);
}

void HtmlEditFormatting::exec(const HtmlEditCommand &row, const QString &value)
{
    // It acts where the keys before it left the selection, and its change
    // closes the typing they made.
    m_view.afterKeysBefore([this, row, value] { execNow(row, value); });
}

void HtmlEditFormatting::execNow(const HtmlEditCommand &row, const QString &value)
{
    if (!usable())
        return;
    // The command's change is a transaction of its own, not more typing.
    m_view.m_undo.closeBurst();
    m_changesAtExec = m_view.m_undo.serial();
    m_execPending = true;
    const QString call =
        QStringLiteral("kalvEditor.exec(%1%2)")
            .arg(jsonString(QString::fromLatin1(row.surfaceCommand)),
                 value.isNull() ? QString() : QStringLiteral(", ") + jsonString(value));
    m_view.runBeforeLaterKeys(call);
}

void HtmlEditFormatting::onCommandFinished(const QString &document, const QString &command,
                                           bool done)
{
    (void)document;
    if (!m_execPending)
        return;
    m_execPending = false;
    HtmlEditUndo &undo = m_view.m_undo;
    if (!done || undo.serial() == m_changesAtExec || !undo.canUndo())
        return;
    // The surface's change is in the tree: formatting that cuts through an
    // attribute element goes around it, in the same transaction.
    const HtmlEditUndo::Transaction &top = undo.undoTop();
    const QList<HtmlEditUndo::Unit> units = top.units;
    HtmlSurfacePatch patch(m_view.m_strRootDir);
    for (const HtmlEditUndo::Unit &unit : units) {
        HtmlSubDoc *sub = m_view.subDoc(unit.document);
        const std::optional<HtmlEditUndo::Unit> moved =
            sub ? KeepOwnElementsWhole(*sub, unit.element, command.toLatin1().constData())
                : std::nullopt;
        if (!moved)
            continue;
        undo.extendTop(*moved);
        patch.add(moved->document, moved->element, moved->after);
    }
    m_view.runPatch(patch, true);
    undo.closeBurst();
    m_view.changed();
    updateToolBar();
}

void HtmlEditFormatting::onStates(const QString &document, const QVariantMap &states)
{
    (void)document;
    m_states = states;
    auto *main = qobject_cast<MdiMainWindow *>(m_view.window());
    if (main && main->activeView() == &m_view)
        SetFontState();
    updateToolBar();
}

bool HtmlEditFormatting::OnTextColor()
{
    if (!usable())
        return false;
    QColorDialog dialog(
        colorOfValue(stateOf("foreColor").value(QStringLiteral("value")).toString()),
        m_view.window());
    dialog.setWindowTitle(QStringLiteral("Text Color"));
    if (CDlgGen::runModal(dialog) != QDialog::Accepted)
        return false;
    HtmlEditCommand row{};
    LookupEditCommand(CmdTextColor, &row);
    exec(row, dialog.currentColor().name(QColor::HexRgb));
    return true;
}

void HtmlEditFormatting::ExecOptions(bool showGlyphs)
{
    if (m_view.m_bLoadFailed || !m_view.m_web)
        return;
    const QString sheet = HtmlGlyphs::StyleSheet(showGlyphs);
    glyphsFromThePagesStart(sheet);
    m_view.m_web->page()->runJavaScript(
        QStringLiteral("kalvEditor.setGlyphs(%1)").arg(jsonString(sheet)),
        QWebEngineScript::ApplicationWorld);
    m_glyphsShown = showGlyphs;
    HtmlGlyphs::SetShowGlyphs(showGlyphs);
    updateToolBar();
}

// The glyphs' labels change the layout of every paragraph. Given to a page
// only once it is ready, they had the engine style and lay out a long page
// a second time, as long again as the first (tens of seconds for a page of
// 40 000 paragraphs, the view not answering meanwhile). A script of the
// view puts the sheet into the page as the page is created, so that it is
// laid out once, with its labels; the bridge takes that sheet as its own
// and leaves it while its rules stay the same.
void HtmlEditFormatting::glyphsFromThePagesStart(const QString &sheet)
{
    // The bridge belongs to the surface's page, which the view may not show
    // yet.
    auto *page = m_bridge ? qobject_cast<QWebEnginePage *>(m_bridge->parent()) : nullptr;
    if (!page)
        return;
    const QString name = QStringLiteral("kalv-editor-glyphs");
    for (const QWebEngineScript &old : page->scripts().find(name))
        page->scripts().remove(old);
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(
        QStringLiteral(
            "(function () { try { var css = %1; var sheet = new CSSStyleSheet();"
            " sheet.replaceSync(css);"
            " document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);"
            " window.kalvEarlyGlyphs = { css: css, sheet: sheet }; } catch (e) { } })();")
            .arg(jsonString(sheet)));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

void HtmlEditFormatting::OnEditHtmltags()
{
    if (usable())
        ExecOptions(!m_glyphsShown);
}

void HtmlEditFormatting::OnEditorOptions()
{
    if (m_view.m_bLoadFailed)
        return;
    CDlgEditorOptions dialog(m_view.window());
    if (dialog.DoModal() == QDialog::Accepted)
        ExecOptions(m_glyphsShown);
}

QComboBox *HtmlEditFormatting::box(int id) const
{
    QWidget *main = m_view.window();
    return main ? main->findChild<QComboBox *>(QString::number(id)) : nullptr;
}

void HtmlEditFormatting::SetFontState()
{
    QComboBox *block = box(CmdBlockFormat);
    QComboBox *name = box(CmdFontName);
    QComboBox *size = box(CmdFontSize);
    for (QComboBox *combo : {block, name, size}) {
        // Nothing changes under the user's hand while a list is open.
        if (!combo || combo->view()->isVisible())
            return;
    }
    // The block-format box offers the editor's own formats.
    if (block->count() != HtmlBlockFormats().size()) {
        block->clear();
        for (const HtmlBlockFormat &format : HtmlBlockFormats())
            block->addItem(QString::fromLatin1(format.text));
        block->setCurrentIndex(-1);
    }
    const QVariantMap blockState = stateOf("formatBlock");
    if (!blockState.value(QStringLiteral("enabled")).toBool()) {
        block->setCurrentIndex(-1);
    } else {
        const QString tag = blockState.value(QStringLiteral("value")).toString().toLower();
        for (const HtmlBlockFormat &format : HtmlBlockFormats()) {
            if (tag == QLatin1String(format.tag)) {
                selectText(block, QString::fromLatin1(format.text));
                break;
            }
        }
    }
    const QVariantMap nameState = stateOf("fontName");
    if (nameState.value(QStringLiteral("mixed")).toBool()
        || !nameState.value(QStringLiteral("enabled")).toBool()) {
        name->setCurrentIndex(-1);
    } else {
        QString family = nameState.value(QStringLiteral("value")).toString();
        family = family.section(QLatin1Char(','), 0, 0).trimmed();
        family.remove(QLatin1Char('"'));
        family.remove(QLatin1Char('\''));
        selectText(name, family);
    }
    const QVariantMap sizeState = stateOf("fontSize");
    if (sizeState.value(QStringLiteral("mixed")).toBool()
        || !sizeState.value(QStringLiteral("enabled")).toBool()) {
        size->setCurrentIndex(-1);
    } else if (const int points =
                   HtmlFontSizePoints(sizeState.value(QStringLiteral("value")).toInt())) {
        selectText(size, QString::number(points));
    }
}
