// The diagram editor's look commands on the selection: line width, colours,
// shadow, shape, layout template, set defaults and z-order.
#include "CDiagVw.h"

#include "CDlgLayTemplList.h"
#include "CDlgSelShape.h"
#include "CDlgSetDefaults.h"
#include "ChooseColour.h"
#include "LineWidthMenu.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelOle.h"
#include "CDiagRelRect.h"
#include "CDiagRelSim.h"

#include "CDiagRelType.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "UndoTransaction.h"

#include "NumberedMessages.h"
#include "UnitConv.h"

#include "CmdUI.h"
#include "MdiMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Black = 0x000000;
constexpr int32_t AtrBackground = 109;

// Symbols of these two kinds are passed over when a current width, line colour or shadow is read
// from the selection, and they rule out a change of shape.
bool embeddedOrSimple(const CDiagRel *symbol)
{
    return symbol->isKindOf(CDiagRelOle::staticClass())
           || symbol->isKindOf(CDiagRelSim::staticClass());
}

// The effective value of a look attribute (own or the template's).
int32_t propValue(const CDiagRel *symbol, int32_t atrId)
{
    // The result is 0 both for a stored 0 and for an attribute the symbol lacks; callers cannot
    // tell the two apart.
    Variant value;
    const CAtrType *atr = ObjAtr(symbol, atrId);
    if (!atr || !symbol->GetPropValue(atr, value))
        return 0;
    return value.longValue();
}

// The symbol type a selection shares, compared on the single concrete type
// of line types; null when they differ.
CObjType *commonType(const std::vector<CDiagRel *> &symbols)
{
    // An empty list gives null, and so does any symbol without a type.
    CObjType *common = nullptr;
    for (const CDiagRel *symbol : symbols) {
        CObjType *type = symbol->type();
        // Two lines whose types differ but lead to the same single item therefore count as alike.
        if (type && symbol->IsLineSymbol() && type->GetSingleListItem())
            type = type->GetSingleListItem();
        if (!type || (common && type != common))
            return nullptr;
        common = type;
    }
    return common;
}

} // namespace

// The symbol selected last that is neither embedded nor simple decides, even when the others have
// other widths. Without such a symbol the width is 0.
int32_t CDiagVw::currentLineWidth() const
{
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) {
        if (!embeddedOrSimple((*it)->symbol))
            return propValue((*it)->symbol, CDiagRel::AtrLineWidth);
    }
    return 0;
}

// The common end of the look commands: this view repaints and the document passes the change on.
// When nothing changed, both are spared.
void CDiagVw::afterLookChange(bool changed)
{
    if (!changed)
        return;
    viewport()->update();
    if (CProjDoc *doc = projDoc())
        doc->UpdateViews(this, CProjDoc::HintProperties);
}

void CDiagVw::registerStyleCommands()
{
    // Captures only this and is copied into each handler, since the handlers outlive this
    // function's locals.
    auto writable = [this] { return !isReadOnly() && !m_selection.empty(); };

    // The drop-down opens on a read-only diagram too; it is the widths in it that are disabled
    // then.
    onGuardedCommand(
        CmdLineWidth, [this] { return !m_selection.empty(); }, [this] { OnLineWidthDropDown(); });
    onCommandRange(LineWidthMenu::FirstCommand, LineWidthMenu::LastCommand,
                   [this](int id) { OnLineWidth(id); });
    onUpdateRange(LineWidthMenu::FirstCommand, LineWidthMenu::LastCommand,
                  [writable](CmdUI &ui) { ui.enable(writable()); });

    // Every selected symbol must be a CDiagRelRect. An empty selection passes the loop on purpose:
    // OnFillColour then colours the diagram's background.
    onGuardedCommand(
        CmdFillColour,
        [this] {
            if (isReadOnly())
                return false;
            for (const auto &entry : m_selection) {
                if (!entry->symbol->isKindOf(CDiagRelRect::staticClass()))
                    return false;
            }
            return true;
        },
        [this] { OnFillColour(); });
    onGuardedCommand(CmdLineColour, writable, [this] { OnLineColour(); });

    onUpdate(CmdShadow, [this](CmdUI &ui) {
        ui.enable(!m_selection.empty());
        ui.setChecked(allHaveShadow());
    });
    onCommand(CmdShadow, [this] {
        if (m_selection.empty() || isReadOnly())
            return;
        // A mixed selection is evened out first: with a shadow on two of three symbols,
        // allHaveShadow() is false and all get 1; the next call finds it true and sets 0.
        afterLookChange(
            CDiagRel::SetGraphicAtrOfSelection(projDoc(), GetSelectedSymbols(), CDiagRel::AtrShadow,
                                               Variant::fromLong(allHaveShadow() ? 0 : 1), this));
    });

    // The shapes offered depend on the symbol type, so the selection must share one.
    onGuardedCommand(
        CmdChangeShape,
        [this] {
            if (isReadOnly() || m_selection.empty())
                return false;
            const std::vector<CDiagRel *> symbols = GetSelectedSymbols();
            for (const CDiagRel *symbol : symbols) {
                if (embeddedOrSimple(symbol))
                    return false;
            }
            return commonType(symbols) != nullptr;
        },
        [this] { OnChangeShape(); });
    onGuardedCommand(CmdChangeTemplate, writable, [this] { OnChangeTemplate(); });
    onGuardedCommand(CmdSetDefaults, writable, [this] { OnSetDefaults(); });

    // Z-order moves one symbol at a time, and lines are left out of it.
    auto oneNonLine = [this] {
        return !isReadOnly() && m_selection.size() == 1
               && !m_selection.front()->symbol->IsLineSymbol();
    };
    onGuardedCommand(CmdZOrderForward, oneNonLine, [this] { OnZOrder(+1); });
    onGuardedCommand(CmdZOrderBack, oneNonLine, [this] { OnZOrder(-1); });
}

// False for an empty selection and for one holding nothing but embedded or simple symbols, so the
// menu shows no tick where no shadow could be read.
bool CDiagVw::allHaveShadow() const
{
    bool any = false;
    for (const auto &entry : m_selection) {
        if (embeddedOrSimple(entry->symbol))
            continue;
        any = true;
        if (!propValue(entry->symbol, CDiagRel::AtrShadow))
            return false;
    }
    return any;
}

void CDiagVw::OnLineWidthDropDown()
{
    auto *main = qobject_cast<MdiMainWindow *>(window());
    if (!main)
        return;
    QMenu *menu = LineWidthMenu::Build(main->menuBuilder(), currentLineWidth(), main);
    if (!menu)
        return;
    // popup() returns at once, so the menu cannot be deleted here and has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu drops down below the button that asked for it.
    QPoint at = QCursor::pos();
    // The command may sit on several tool bars or on none. The last visible button found wins;
    // without one the menu opens at the mouse pointer.
    for (QToolBar *bar : main->findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (CommandRouter::commandIdOf(action) != CmdLineWidth)
                continue;
            if (QWidget *button = bar->widgetForAction(action); button && button->isVisible())
                at = button->mapToGlobal(button->rect().bottomLeft());
        }
    }
    menu->popup(at);
}

void CDiagVw::OnLineWidth(int id)
{
    int32_t width = 0;
    // The range is registered without a guard, so the conditions are tested again here. WidthOf
    // turns the id into a width and fails for an id that stands for none.
    if (isReadOnly() || m_selection.empty() || !LineWidthMenu::WidthOf(id, &width))
        return;
    afterLookChange(CDiagRel::SetGraphicAtrOfSelection(
        projDoc(), GetSelectedSymbols(), CDiagRel::AtrLineWidth, Variant::fromLong(width), this));
}

// Works on the selected symbols or, with none selected, on the diagram's background; the same
// dialog serves both.
void CDiagVw::OnFillColour()
{
    CDiagObj *diag = diagram();
    CProjDoc *doc = projDoc();
    if (!diag || !doc || doc->IsReadOnly())
        return;
    // Attribute values hold colours as 0xRRGGBB.
    uint32_t initial = SwapRgb(diag->m_backColour);
    // The symbol selected last supplies the colour the dialog starts with.
    if (!m_selection.empty())
        initial = uint32_t(propValue(m_selection.back()->symbol, CDiagRel::AtrFillColour));
    uint32_t colour = initial;
    // Choosing the colour already shown changes nothing, except for white, which is written even
    // when it was the starting colour.
    if (!ChooseRgbColour(this, &colour) || (colour == initial && colour != White))
        return;
    if (m_selection.empty()) {
        bool changed = false;
        {
            // The inner block ends the transaction's life before the view is repainted and the
            // other views are told.
            UndoTransaction trx(doc);
            if (trx.refused())
                return;
            changed = diag->SetAtrValue(CObj::SetUndo, doc, ObjAtr(diag, AtrBackground),
                                        Variant::fromLong(int32_t(colour)))
                      != 0;
        }
        if (changed)
            viewport()->repaint();
        afterLookChange(changed);
        return;
    }
    afterLookChange(CDiagRel::SetGraphicAtrOfSelection(doc, GetSelectedSymbols(),
                                                       CDiagRel::AtrFillColour,
                                                       Variant::fromLong(int32_t(colour)), this));
}

// The dialog starts with the colour of the symbol selected last that is neither embedded nor
// simple, or with black when there is none.
void CDiagVw::OnLineColour()
{
    const CDiagRel *last = nullptr;
    for (auto it = m_selection.rbegin(); it != m_selection.rend() && !last; ++it) {
        if (!embeddedOrSimple((*it)->symbol))
            last = (*it)->symbol;
    }
    const uint32_t initial = last ? uint32_t(propValue(last, CDiagRel::AtrLineColour)) : Black;
    uint32_t colour = initial;
    // Black is written even if it was the starting colour: propValue also gives 0 for a missing
    // value, so a black start does not prove that black is set.
    if (!ChooseRgbColour(this, &colour) || (colour == initial && colour != Black))
        return;
    afterLookChange(CDiagRel::SetGraphicAtrOfSelection(projDoc(), GetSelectedSymbols(),
                                                       CDiagRel::AtrLineColour,
                                                       Variant::fromLong(int32_t(colour)), this));
}

void CDiagVw::OnChangeShape()
{
    const std::vector<CDiagRel *> symbols = GetSelectedSymbols();
    // The type of the first symbol can stand for all, because the command's guard has already
    // required a common one.
    auto *type = dynamic_cast<CDiagRelType *>(symbols.empty() ? nullptr : symbols.front()->type());
    if (!type)
        return;
    // Shapes 5, 5 and 7 end as 0. Once at 0 the value stays there, whatever shapes follow, and no
    // symbol's own shape is proposed.
    int32_t shape = propValue(symbols.front(), CDiagRel::AtrShape);
    for (const CDiagRel *symbol : symbols) {
        if (propValue(symbol, CDiagRel::AtrShape) != shape)
            shape = 0;
    }
    CDlgSelShape dialog(this);
    dialog.m_pType = type;
    dialog.m_pDrawTech = diagram() ? diagram()->drawTech() : nullptr;
    // The casts give both branches the same pointer type, which the conditional operator needs.
    dialog.m_pPreset = symbols.front()->IsLineSymbol()
                           ? static_cast<SerialObject *>(FindSymLineById(shape))
                           : static_cast<SerialObject *>(FindSymRectById(shape));
    if (dialog.DoModal() != QDialog::Accepted || !dialog.m_pResult)
        return;
    int32_t chosen = 0;
    // The dialog hands back either kind of shape through one pointer; the cast that succeeds tells
    // where the id is read.
    if (auto *rect = dynamic_cast<CSymRect *>(dialog.m_pResult))
        chosen = rect->m_id;
    else if (auto *line = dynamic_cast<CSymLine *>(dialog.m_pResult))
        chosen = line->m_id;
    afterLookChange(CDiagRel::SetGraphicAtrOfSelection(projDoc(), symbols, CDiagRel::AtrShape,
                                                       Variant::fromLong(chosen), this));
}

// Unlike the change of shape, this compares the symbols' types directly, without going to the
// single item of a line type, and a mixed selection is answered with a message instead of a
// disabled command.
void CDiagVw::OnChangeTemplate()
{
    CProjDoc *doc = projDoc();
    const std::vector<CDiagRel *> symbols = GetSelectedSymbols();
    if (!doc || symbols.empty())
        return;
    CObjType *type = symbols.front()->type();
    CLayTempl *common = symbols.front()->layTempl();
    for (const CDiagRel *symbol : symbols) {
        if (symbol->type() != type) {
            ShowMsg(39);
            return;
        }
        // Symbols with different templates leave the dialog without a preset; once null, common
        // cannot become set again.
        if (symbol->layTempl() != common)
            common = nullptr;
    }
    CDlgLayTemplList dialog(this);
    dialog.m_pType = dynamic_cast<CDiagRelType *>(type);
    dialog.m_pDrawTech = diagram() ? diagram()->drawTech() : nullptr;
    dialog.m_bChoose = true;
    dialog.m_pPreset = common;
    if (dialog.DoModal() != QDialog::Accepted || !dialog.m_pResult)
        return;
    bool changed = false;
    {
        // One transaction covers all symbols, so the change of template is a single step for Undo.
        UndoTransaction trx(doc);
        if (trx.refused())
            return;
        for (CDiagRel *symbol : symbols) {
            symbol->dropTextRects();
            // |= does not short-circuit, so every symbol gets the template even after the first
            // has reported a change.
            changed |=
                symbol->SetAtrValue(CObj::SetUndo, doc, ObjAtr(symbol, CDiagRel::AtrLayTempl),
                                    Variant::fromLong(dialog.m_pResult->m_id))
                != 0;
        }
    }
    for (CDiagRel *symbol : symbols) {
        Select(symbol, SelClearFirst);
        InvalidateElement(symbol);
    }
    // The dialog can report through m_bApplied that it applied something itself, so a repaint may
    // be due though no symbol took another template.
    if (changed || dialog.m_bApplied)
        viewport()->update();
}

void CDiagVw::OnSetDefaults()
{
    const std::vector<CDiagRel *> symbols = GetSelectedSymbols();
    if (symbols.empty())
        return;
    CDlgSetDefaults dialog(this);
    // Only a single symbol is handed to the dialog; for several it gets null, and the answer is
    // applied to all of them.
    dialog.m_pSymbol = symbols.size() == 1 ? symbols.front() : nullptr;
    if (dialog.DoModal() != QDialog::Accepted || !dialog.changed())
        return;
    afterLookChange(
        CDiagRel::ResetGraphicAtrsOfSelection(projDoc(), symbols, dialog.m_result, this));
}

// step is a direction and not a position: the commands pass +1 for forward and -1 for back.
void CDiagVw::OnZOrder(int step)
{
    CProjDoc *doc = projDoc();
    if (!doc || m_selection.size() != 1)
        return;
    CDiagRel *symbol = m_selection.front()->symbol;
    // The attribute opens its own transaction, and none when the symbol
    // overlaps nothing in that direction: no empty step for Undo to eat.
    if (symbol->SetAtrValue(CObj::SetUndo, doc, ObjAtr(symbol, CDiagRel::AtrZOrder),
                            Variant::fromLong(step)))
        InvalidateElement(symbol);
}
