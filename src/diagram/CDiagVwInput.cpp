// The editor's input: mouse gestures handed to the tools, keys, the command
// table of selection and tools, and the marks painted over the diagram.
#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelRect.h"
#include "CDiagTool.h"

#include "CDiagRelType.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CDictVwObjType.h"
#include "CProjDoc.h"
#include "ViewHint.h"

#include "ToolTables.h"

#include "CmdUI.h"
#include "ElementClassCode.h"

#include "UnitConv.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

// Routes the editor's input to tools and commands and paints the passing marks. What a click does
// depends on m_currentCommand and m_currentType: commands set them, and ChooseTool turns them into
// the current tool, with no type meaning selection. Button events choose the tool afresh, while
// moves go to the tool already current. Escape, and the right button during a drag, both end in
// CmdCancel, which drops the gesture and returns to selecting. The status panes read the last
// mouse position and the selection.
void CDiagVw::registerCommands()
{
    registerMenuCommands();
    registerStyleCommands();
    registerArrangeCommands();
    registerNavigateCommands();
    registerLineStyleCommands();
    registerPanes();
    registerClipboardCommands();
    onCommand(CmdSelectAll, [this] { selectAllWhere([](const CDiagRel *) { return true; }); });
    onUpdate(CmdSelectAll, [](CmdUI &ui) { ui.enable(); });
    onCommand(CmdSelectAllRects, [this] {
        selectAllWhere([](const CDiagRel *s) { return s->isKindOf(CDiagRelRect::staticClass()); });
    });
    onUpdate(CmdSelectAllRects, [](CmdUI &ui) { ui.enable(); });
    onCommand(CmdSelectAllLines,
              [this] { selectAllWhere([](const CDiagRel *s) { return s->IsLineSymbol(); }); });
    onUpdate(CmdSelectAllLines, [](CmdUI &ui) { ui.enable(); });
    onGuardedCommand(
        CmdSyncSelection, [this] { return canSyncSelection(); }, [this] { OnSyncSelection(); });
    onCommand(CmdSelectTool, [this] {
        // Makes the tool for the present type current first, so that the cancel below reaches it.
        ChooseTool();
        if (CDiagTool *tool = CDiagTool::current())
            tool->Cancel(this, false);
        setCurrentTool(CmdSelectTool, nullptr);
    });
    onUpdate(CmdSelectTool, [this](CmdUI &ui) {
        ui.enable();
        // Tested by type, not command: a failed AddElement leaves command 0 with no type, and that
        // is selecting too.
        ui.setChecked(m_currentType == nullptr);
    });
    onCommandRange(CmdFirstTool, CmdLastTool, [this](int id) { OnToolCommand(id); });
    onUpdateRange(CmdFirstTool, CmdLastTool, [this](CmdUI &ui) {
        const CDiagObj *diag = diagram();
        ui.enable(diag && !isReadOnly() && FindToolType(diag->type(), ui.id()));
        // Both are needed: a command left without a type is not shown as the active tool.
        ui.setChecked(m_currentType && m_currentCommand == ui.id());
    });
    // Only stores the choice; relationChoiceLineType() turns it into a line type later.
    onCommandRange(CmdManages, CmdConsistsOf, [this](int id) { m_relationChoice = id; });
    onUpdateRange(CmdManages, CmdConsistsOf, [this](CmdUI &ui) {
        ui.enable(m_currentCommand == CmdFirstTool || m_currentCommand == CmdAddRelation);
        ui.setChecked(m_relationChoice == ui.id());
    });
    onCommand(CmdCancel, [this] {
        // False drops the edited text, whereas a click elsewhere passes true and keeps it.
        endTextEdit(false);
        if (CDiagTool *tool = CDiagTool::current())
            tool->Cancel(this, false);
        setCurrentTool(CmdSelectTool, nullptr);
    });
}

// Acts only when this view is the one losing activation.
void CDiagVw::OnActivateView(bool activate, View *activated, View *deactivated)
{
    if (!activate && deactivated == this) {
        // The tool is given up only when another view takes over. If no view does, or this one
        // stays active, the tool remains chosen, but the text edit is still ended and kept.
        if (activated && activated != this) {
            if (CDiagTool *tool = CDiagTool::current())
                tool->Cancel(this, false);
            setCurrentTool(CmdSelectTool, nullptr);
        }
        endTextEdit(true);
    }
    CDictVw::OnActivateView(activate, activated, deactivated);
}

// Null means that the choice does not apply: another tool is current, or the diagram's type has no
// such line type.
const CDiagRelType *CDiagVw::relationChoiceLineType() const
{
    if (m_currentCommand != CmdFirstTool && m_currentCommand != CmdAddRelation)
        return nullptr;
    const CDiagObj *diag = diagram();
    const auto *diagType = diag ? dynamic_cast<const CDictVwObjType *>(diag->type()) : nullptr;
    if (!diagType)
        return nullptr;
    // Any choice other than CmdManages counts as consists-of, so an unset choice falls there too.
    const int32_t wanted = m_relationChoice == CmdManages ? ManagesLineType : ConsistsOfLineType;
    for (const CDiagRelType *type : diagType->m_diagSymbolTypes) {
        if (type && type->m_id == wanted)
            return type;
    }
    return nullptr;
}

// An empty selection is allowed because OnSyncSelection() then sends the diagram itself.
bool CDiagVw::canSyncSelection() const
{
    if (m_selection.empty())
        return true;
    if (m_selection.size() != 1)
        return false;
    const CDict *element = m_selection.front()->symbol->GetShownElement();
    return element && GetElementClassCode(element) != 2;
}

void CDiagVw::OnSyncSelection()
{
    CProjDoc *doc = projDoc();
    if (!doc)
        return;
    SerialObject *subject = diagram();
    // One selected symbol replaces the diagram by its shown element; the other views receive the
    // model element, not the symbol.
    if (m_selection.size() == 1)
        subject = m_selection.front()->symbol->GetShownElement();
    doc->UpdateAllViews(this, HintSelectObject, subject);
}

// Changes only the state that ChooseTool() reads. A running gesture is not ended here, so callers
// cancel the tool first where one may be active.
void CDiagVw::setCurrentTool(int command, CObjType *type)
{
    m_currentCommand = command;
    m_currentType = type;
}

void CDiagVw::OnToolCommand(int id)
{
    const CDiagObj *diag = diagram();
    auto *type = dynamic_cast<CDiagRelType *>(diag ? FindToolType(diag->type(), id) : nullptr);
    if (!type || isReadOnly())
        return;
    m_currentCommand = id;
    // A symbol type that shows no model type adds nothing by the mouse.
    if (type->m_dictType)
        m_currentType = type;
}

// The order of the tests matters. A missing type means selection whatever the command is, and
// CmdAddRelation takes the relation tool before the type's own model type is looked at. A type
// that shows neither an object nor a relation gives null, which also becomes the current tool, so
// callers must test the result.
CDiagTool *CDiagVw::ChooseTool()
{
    CDiagTool *tool = nullptr;
    const auto *type = dynamic_cast<const CDiagRelType *>(m_currentType);
    if (!m_currentType)
        tool = &CDiagSelectTool::instance();
    else if (m_currentCommand == CmdAddRelation)
        tool = &CDiagRelTool::instance();
    else if (type && dynamic_cast<const CDictObjType *>(type->m_dictType))
        tool = &CDiagObjTool::instance();
    else if (type && dynamic_cast<const CDictRelType *>(type->m_dictType))
        tool = &CDiagRelTool::instance();
    CDiagTool::setCurrent(tool);
    return tool;
}

// A view without a document counts as read-only, so editing is refused there as well.
bool CDiagVw::isReadOnly() const
{
    const CProjDoc *doc = projDoc();
    return !doc || doc->IsReadOnly();
}

bool CDiagVw::isTreeDiagram() const
{
    const CDiagObj *diag = diagram();
    const auto *type = diag ? dynamic_cast<const CDictVwObjType *>(diag->type()) : nullptr;
    return type && type->IsGenKind1Or2();
}

// The step is in logical units; 0 means that snapping is off, and callers skip it then.
int CDiagVw::snapStep() const
{
    const CDiagObj *diag = diagram();
    if (!diag || !diag->m_snapToGrid)
        return 0;
    // The finest line of the grid the diagram shows: its unit, halved at
    // grid level 3, quartered from level 4 on.
    const double unit = diag->m_unit == 1 ? 720.0 / 2.54 : 720.0;
    // The higher level must be tested first, since level 4 also passes the test for more than 2.
    const int divisions = diag->m_gridLines > 3 ? 4 : diag->m_gridLines > 2 ? 2 : 1;
    // Adding 0.5 rounds to the nearest whole step: centimetres at level 4 give 283.46 / 4 = 70.87,
    // so 71; inches at level 3 give 360.
    return int(unit / divisions + 0.5);
}

// Takes device coordinates, as it is painted without conversion; an empty value removes the band.
void CDiagVw::setRubberBand(const std::optional<Rect> &device)
{
    m_rubberBand = device;
    viewport()->update();
}

void CDiagVw::setRubberLine(const std::optional<std::pair<Point, Point>> &line)
{
    m_rubberLine = line;
    viewport()->update();
}

void CDiagVw::paintViewport(QPainter &painter, const QRect &area)
{
    // The base view paints first, so that the marks below lie on top of the diagram.
    CDictVw::paintViewport(painter, area);
    if (m_rubberLine) {
        painter.save();
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(m_rubberLine->first.toQPoint(), m_rubberLine->second.toQPoint());
        painter.restore();
    }
    for (const auto &entry : m_selection)
        entry->tracker.Draw(painter);
    // The selection band and the landing rectangle of a drag look the same; either may be absent.
    for (const auto &dotted : {m_rubberBand, m_dropFeedback}) {
        if (!dotted)
            continue;
        painter.save();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(dotted->toQRect());
        painter.restore();
    }
}

void CDiagVw::viewportMouseEvent(QMouseEvent *event)
{
    const Point point(event->position().toPoint());
    const Qt::KeyboardModifiers keys = event->modifiers();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::RightButton && CDiagSelectTool::instance().isTracking()) {
            // The other button during a drag cancels it, as Escape does; the
            // context menu that press would open stays shut.
            CDiagSelectTool::instance().noteRightButtonCancel();
            dispatchCommand(CmdCancel);
            break;
        }
        // Other buttons leave before accept() at the end, so this handler does not claim them.
        if (event->button() != Qt::LeftButton)
            return;
        CDiagSelectTool::instance().takeRightButtonCancel(); // a stale mark
        // A click elsewhere ends the text being edited, keeping it.
        endTextEdit(true);
        if (CDiagTool *tool = ChooseTool())
            tool->OnLButtonDown(this, keys, point);
        break;
    case QEvent::MouseButtonDblClick:
        if (event->button() != Qt::LeftButton)
            return;
        endTextEdit(true);
        if (CDiagTool *tool = ChooseTool())
            tool->OnLButtonDblClk(this, keys, point);
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton)
            return;
        // After a cancel in mid-gesture the type is already null, so this release goes to the
        // select tool, not to the cancelled one.
        if (CDiagTool *tool = ChooseTool())
            tool->OnLButtonUp(this, keys, point);
        break;
    case QEvent::MouseMove:
        // Kept for the position pane, which converts it when it updates.
        m_mousePos = point;
        // While the left button is held the cursor stays as it was when the drag began.
        if (!(event->buttons() & Qt::LeftButton))
            updateCursor(point);
        // Uses the current tool without choosing again, so a drag stays with the tool that took
        // the press. There may be none yet.
        if (CDiagTool *tool = CDiagTool::current())
            tool->OnMouseMove(this, keys, point);
        break;
    default:
        return;
    }
    event->accept();
}

// True marks the key as handled; keys other than Escape are left to the caller.
bool CDiagVw::viewportKeyEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dispatchCommand(CmdCancel);
        return true;
    }
    return false;
}

void CDiagVw::registerPanes()
{
    // Lengths in the diagram's unit, with the user's decimal sign.
    const auto length = [this](int units) {
        // Reads the diagram's unit directly, so each pane checks that there is a diagram before
        // calling this.
        return QLocale().toString(UnitsToLength(units, diagram()->m_unit), 'f', 2);
    };
    onUpdate(PanePosition, [this, length](CmdUI &ui) {
        ui.enable();
        // During a drag the mouse can be outside the viewport, where a position would mean
        // nothing.
        const bool inside = m_mousePos && viewport()->rect().contains(m_mousePos->toQPoint());
        if (!diagram() || !inside) {
            ui.setText(QString());
            return;
        }
        const Point p = DPtoLP(*m_mousePos);
        ui.setText(QStringLiteral("x: ") + length(p.x) + QStringLiteral(" y: ") + length(p.y));
    });
    onUpdate(PaneSize, [this, length](CmdUI &ui) {
        ui.enable();
        const CDiagRel *symbol = m_selection.size() == 1 ? m_selection.front()->symbol : nullptr;
        // A size is shown for exactly one selected symbol that is not a line.
        if (!diagram() || !symbol || symbol->IsLineSymbol()) {
            ui.setText(QString());
            return;
        }
        const Rect r = symbol->GetRect();
        // Absolute values, because a logical rectangle's top may be above or below its bottom in
        // number.
        ui.setText(QStringLiteral("w: ") + length(std::abs(r.width())) + QStringLiteral(" h: ")
                   + length(std::abs(r.top - r.bottom)));
    });
    onUpdate(PaneUnit, [this](CmdUI &ui) {
        ui.enable();
        const int unit = diagram() ? diagram()->m_unit : 0;
        // Without a diagram the unit is 0, which gives an empty pane, as does any unit other than
        // 1 or 2.
        ui.setText(unit == 1   ? QStringLiteral("Cm")
                   : unit == 2 ? QStringLiteral("Inch")
                               : QString());
    });
}

void CDiagVw::updateCursor(const Point &point)
{
    // Adding shows a cross; over a selected symbol its tracker tells.
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Adding a relation shows the cross even when no type is set.
    if (m_currentCommand == CmdAddRelation || m_currentType) {
        shape = Qt::CrossCursor;
    } else {
        for (const auto &entry : m_selection) {
            // A line's label is moved by its handle.
            const int hit = entry->tracker.HitLabel(point) >= 0 ? int(CDiagTracker::HitMiddle)
                                                                : entry->tracker.HitTest(point);
            // The first selected symbol that is hit decides, so later ones in the selection are
            // not asked.
            if (hit != CDiagTracker::HitNothing) {
                shape = CDiagTracker::CursorOfHit(hit);
                break;
            }
        }
    }
    // Set only on a change, since this runs on every mouse move without the left button.
    if (viewport()->cursor().shape() != shape)
        viewport()->setCursor(shape);
}
