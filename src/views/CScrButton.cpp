/*
 * Runs the picker behind one cell editor and hands its result on to be stored. A click or Enter
 * reaches pick(), where pickedValue() chooses a dialog by the attribute's id and
 * CScrEdit::StoreValue receives the result with the owner, subject and callbacks. Tab and
 * Shift+Tab go to EndEdit() instead, which sets m_ended; from then on pick() opens nothing and a
 * second EndEdit() does nothing.
 */
#include "CScrButton.h"

#include "CDlgLayTemplList.h"
#include "ChooseColour.h"

#include "CDiagObj.h"
#include "CDiagRel.h"

#include "AtrId.h"
#include "CAtrType.h"
#include "CDiagRelType.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CObj.h"
#include "CProjDoc.h"

#include "Prompt.h"
#include "VarConv.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
// The symbol type and drawing technique whose templates are offered.
void templateContext(SerialObject *element, const CObj *obj, CDiagRelType **type,
                     CDrawTech **technique)
{
    *type = dynamic_cast<CDiagRelType *>(element);
    *technique = nullptr;
    // A symbol's own type replaces the one cast from element, even when that leaves it null.
    if (const auto *symbol = dynamic_cast<const CDiagRel *>(obj)) {
        *type = dynamic_cast<CDiagRelType *>(symbol->type());
        // The technique stays null when the symbol is not held by a CDiagObj, and the Layout case
        // then accepts the chosen template without looking it up.
        if (const auto *diagram = dynamic_cast<const CDiagObj *>(symbol->GetHoldingView()))
            *technique = diagram->drawTech();
    }
}
} // namespace

CScrButton::CScrButton(QWidget *owner, Subject subject, Callbacks callbacks, SerialObject *element,
                       QWidget *parent)
    : QPushButton(QStringLiteral("..."), parent ? parent : owner),
      m_owner(owner),
      m_subject(std::move(subject)),
      m_callbacks(std::move(callbacks)),
      m_element(element)
{
    // In a dialog an auto-default button could become the one that Enter presses; here Enter is
    // handled by keyPressEvent().
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { pick(); });
}

void CScrButton::start()
{
    show();
    setFocus(Qt::OtherFocusReason);
}

bool CScrButton::pickedValue(Variant &value)
{
    const CAtrType *atr = m_subject.atr;
    if (!atr)
        return false;
    value = m_subject.value;
    switch (atr->m_id) {
    case AtrId::SiteFolder: {
        const QString folder = Prompt::current().folderName(QStringLiteral("Select a folder"),
                                                            VarToString(m_subject.value));
        // An empty name counts as a cancel, so this picker cannot store an empty folder.
        if (folder.isEmpty())
            return false;
        StrToVar(folder, value);
        return true;
    }
    case AtrId::Layout: {
        CDiagRelType *type = nullptr;
        CDrawTech *technique = nullptr;
        templateContext(m_element, m_subject.obj, &type, &technique);
        int32_t current = 0;
        VarToLong(m_subject.value, current);
        CDlgLayTemplList dialog(this);
        dialog.m_pType = type;
        dialog.m_pDrawTech = technique;
        dialog.m_bChoose = true;
        // The template with the stored id is handed to the dialog as its preset.
        dialog.m_pPreset = FindLayTemplById(current);
        if (dialog.DoModal() != QDialog::Accepted || !dialog.m_pResult)
            return false;
        // Only a template the technique holds may lay the symbol out.
        if (dialog.m_pDrawTech && !dialog.m_pDrawTech->findEntry(dialog.m_pResult))
            return false;
        LongToVar(dialog.m_pResult->m_id, value);
        return true;
    }
    case AtrId::BackColor:
    case AtrId::GridColor1:
    case AtrId::GridColor2:
    case CProjDoc::AtrBackColour: {
        int32_t current = 0;
        VarToLong(m_subject.value, current);
        // The cast only changes how the 32 bits are read, and the cast back restores them: -1 goes
        // in as 0xFFFFFFFF and would return as -1.
        uint32_t colour = uint32_t(current);
        if (!ChooseRgbColour(this, &colour))
            return false;
        LongToVar(int32_t(colour), value);
        return true;
    }
    default:
        return false;
    }
}

bool CScrButton::pick()
{
    if (m_ended)
        return false;
    Variant value;
    if (!pickedValue(value))
        return false;
    const QString text = VarToString(value);
    if (!CScrEdit::StoreValue(m_owner, m_subject, m_callbacks, value, &text))
        return false;
    // The next pick compares with what is stored now.
    m_subject.value = value;
    return true;
}

void CScrButton::EndEdit(int direction, bool destroy)
{
    if (m_ended)
        return;
    // Set before FinishEnd runs, so that a nested EndEdit() or pick() returns at once.
    m_ended = true;
    CScrEdit::FinishEnd(this, m_owner, m_subject, m_callbacks, nullptr, nullptr, direction,
                        destroy);
}

bool CScrButton::event(QEvent *event)
{
    // Tab is taken here because QWidget::event would use it to move the focus before
    // keyPressEvent() saw it. Shift+Tab may come as Key_Backtab or as Key_Tab with the modifier,
    // so both forms are tested.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        if (key->key() == Qt::Key_Tab && !shift) {
            EndEdit(CScrEdit::MoveDown, true);
            return true;
        }
        if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && shift)) {
            EndEdit(CScrEdit::MoveUp, true);
            return true;
        }
    }
    return QPushButton::event(event);
}

void CScrButton::keyPressEvent(QKeyEvent *event)
{
    // With auto-default off, QPushButton does not click on Enter by itself unless it is the
    // default button. Space still clicks through the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pick();
        return;
    }
    QPushButton::keyPressEvent(event);
}
