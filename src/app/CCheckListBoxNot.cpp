/*
 * Turns mouse presses and the space bar into check toggles, each followed by the changed flag and
 * then the signal, so a slot already finds changed() true. Checks set by code through SetCheck
 * bypass this path and touch neither flag nor signal. The event handlers test the read-only flag
 * first and accept the event, so it reaches neither the base class nor the parent.
 */
#include "CCheckListBoxNot.h"

#include <QKeyEvent>
#include <QMouseEvent>

CCheckListBoxNot::CCheckListBoxNot(QWidget *parent) : QListWidget(parent) {}

QListWidgetItem *CCheckListBoxNot::addCheckItem(const QString &text, bool checked)
{
    auto *item = new QListWidgetItem(text, this);
    // The list toggles checks itself, so the item view's own toggling is off:
    // a click on the box must toggle once, not twice.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool CCheckListBoxNot::GetCheck(int row) const
{
    // A row outside the list has no item and reads as unchecked.
    const QListWidgetItem *it = item(row);
    return it && it->checkState() == Qt::Checked;
}

void CCheckListBoxNot::SetCheck(int row, bool checked)
{
    if (QListWidgetItem *it = item(row))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CCheckListBoxNot::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *it = item(row);
        it->setFlags(it->flags() & ~Qt::ItemIsEnabled);
    }
}

void CCheckListBoxNot::NotifyCheckChange(bool changed)
{
    m_changed = changed;
    Q_EMIT checkClicked();
}

void CCheckListBoxNot::toggle(QListWidgetItem *it)
{
    // Any state but Checked becomes Checked, a partial check included.
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void CCheckListBoxNot::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly) {
        event->accept();
        return;
    }
    QListWidgetItem *it = itemAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
    // A press on empty space has still gone to the base class but toggles and signals nothing.
    if (!it)
        return;
    toggle(it);
    NotifyCheckChange(true);
}

void CCheckListBoxNot::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_readOnly) {
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void CCheckListBoxNot::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_readOnly) {
        event->accept();
        return;
    }
    // The second press of a double click toggles as a click does.
    mousePressEvent(event);
}

void CCheckListBoxNot::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly) {
        event->accept();
        return;
    }
    // A plain space is used up here even with no current item; with a modifier held it goes to the
    // base class.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (QListWidgetItem *it = currentItem()) {
            toggle(it);
            NotifyCheckChange(true);
        }
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
