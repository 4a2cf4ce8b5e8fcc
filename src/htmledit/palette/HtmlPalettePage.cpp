/*
 * Moves values between an element's attributes and the fields of a page. Filling records the view,
 * document and element id, then loads, and setLoaded remembers what each field shows. Leaving a
 * field, Enter or a list pick leads to commit, which compares with that remembered value, lets the
 * derived page write and then loads again. The element is looked up by id each time, and two flags
 * keep loading and writing from setting off further commits.
 */
#include "HtmlPalettePage.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"

#include <StringTable.h>

#include <Prompt.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>

HtmlPalettePage::HtmlPalettePage(int templateId, QWidget *parent) : CDictPPg(templateId, parent) {}

void HtmlPalettePage::fill(CHtmlEditViewZun2 *view, const QString &document, uint64_t element)
{
    m_view = view;
    m_document = document;
    m_element = element;
    // The load overwrites what the fields hold, so input still to be kept has to be committed
    // before the page is filled.
    UpdateData(false);
}

CHtmlEditViewZun2 *HtmlPalettePage::view() const
{
    return m_view;
}

void HtmlPalettePage::selectAgain()
{
    if (m_view)
        m_view->FocusAtCaret();
}

HtmlSubDoc *HtmlPalettePage::subDocument() const
{
    return m_view && !m_document.isEmpty() ? m_view->subDocument(m_document) : nullptr;
}

HtmlElement HtmlPalettePage::element() const
{
    HtmlSubDoc *sub = subDocument();
    return HtmlElement(sub && m_element ? HtmlSurfaceIds::find(*sub->tree, m_element) : nullptr);
}

bool HtmlPalettePage::UpdateData(bool save)
{
    if (save)
        return CommitActiveEditor();
    // While this is set commit returns at once, so field changes made by load are not written back
    // to the document.
    const QScopedValueRollback loading(m_loading, true);
    load(element());
    return true;
}

void HtmlPalettePage::addField(QLineEdit *field)
{
    m_fields.append(field);
    field->installEventFilter(this);
}

void HtmlPalettePage::addField(QComboBox *field)
{
    m_fields.append(field);
    // The palette keeps its size whatever a list holds.
    field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    field->setMinimumContentsLength(12);
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so loading a value
    // does not come through here.
    connect(field, &QComboBox::activated, this, [this, field] { commit(field); });
    // In an editable list the inner line edit gets the keys and the focus, so it is watched
    // instead of the box.
    if (field->isEditable())
        field->lineEdit()->installEventFilter(this);
}

void HtmlPalettePage::setLoaded(QWidget *field, const QString &value)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->setText(value);
        // A value longer than the field then shows its beginning.
        edit->setCursorPosition(0);
    } else if (auto *list = qobject_cast<QComboBox *>(field)) {
        if (list->isEditable())
            list->setEditText(value);
        else
            list->setCurrentIndex(list->findText(value));
    }
    // What the field shows is what a write compares with: a list without
    // the value shows (and compares) nothing.
    m_loaded.insert(field, valueOf(field));
}

QString HtmlPalettePage::valueOf(const QWidget *field)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    // Take a fixed list without "center" and an element that has it: nothing is selected, the
    // loaded value is empty, and leaving the list finds no difference. The element keeps its
    // "center" until the user picks an entry.
    if (auto *list = qobject_cast<const QComboBox *>(field))
        return list->currentIndex() < 0 && !list->isEditable() ? QString() : list->currentText();
    return QString();
}

void HtmlPalettePage::writeAttribute(HtmlElement element, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        element.setAttribute(name, value);
    else if (element.hasAttribute(name))
        element.removeAttribute(name);
}

QString HtmlPalettePage::controlCharacterMessage()
{
    return QStringLiteral("The value cannot hold control characters (tabs, line breaks)!");
}

QString HtmlPalettePage::tableText(unsigned id, const char *fallback)
{
    return StringTable::lookup(id, QLatin1String(fallback));
}

QString HtmlPalettePage::captionText(unsigned id, const char *fallback)
{
    return tableText(id, fallback) + QLatin1Char(' ') + tableText(8285, "(Use Alt-F6 to switch)");
}

bool HtmlPalettePage::commit(QWidget *field)
{
    // These cases return true because callers read false as a refused value. The message box below
    // takes the focus from the field, and the focus loss comes back here while the write is still
    // under way.
    if (m_committing || m_loading || !m_fields.contains(field))
        return true;
    const QString value = valueOf(field);
    if (value == m_loaded.value(field))
        return true;
    // Without a view or an element there is nothing to write to.
    if (!m_view || element().isNull())
        return true;
    QString error;
    {
        const QScopedValueRollback writing(m_committing, true);
        // A control character has no place in a page's attribute or text:
        // written, it would make the page unreadable to some programs.
        const bool control = std::any_of(value.cbegin(), value.cend(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        });
        if (control)
            error = controlCharacterMessage();
        // A control character is refused before the page's own write is asked. A refusal without a
        // message just returns the focus.
        if (control || !write(field, value, &error)) {
            if (!error.isEmpty())
                Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconWarning, 0);
            // The loaded value is unchanged after a refusal, so leaving the field again repeats
            // the attempt.
            field->setFocus();
            return false;
        }
    }
    // Runs after the writing flag is reset. The element is found anew, which matters when the
    // write replaced it and called retarget, and the fields then show what the document really
    // holds.
    UpdateData(false);
    return true;
}

// Looks for pending input in the field with the focus; the ancestor test covers the line edit
// inside an editable list. With the focus elsewhere there is nothing to write and the answer is
// true.
bool HtmlPalettePage::CommitActiveEditor()
{
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *field : std::as_const(m_fields)) {
        if (focus && (focus == field || field->isAncestorOf(focus)))
            return commit(field);
    }
    return true;
}

bool HtmlPalettePage::change(_xmlNode *scope, const std::function<bool()> &edit)
{
    return change(QList<_xmlNode *>{scope}, edit);
}

bool HtmlPalettePage::change(const QList<_xmlNode *> &scopes, const std::function<bool()> &edit)
{
    HtmlSubDoc *sub = subDocument();
    // A document found implies that the view exists, so m_view needs no test of its own.
    return sub && m_view->changeTree(*sub, scopes, edit);
}

bool HtmlPalettePage::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *field = qobject_cast<QWidget *>(watched);
    if (field && !m_fields.contains(field))
        field = field->parentWidget(); // the line edit of an editable list
    if (field && m_fields.contains(field)) {
        if (event->type() == QEvent::FocusOut) {
            // The event still goes on to the base class, so the field sees its own loss of focus.
            commit(field);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commit(field);
                // Consumed, so that Enter does not travel on to the window around the page.
                return true;
            }
            // Escape gives up what was typed: the field shows the element
            // again (and so can be left after a refused value).
            if (key == Qt::Key_Escape) {
                // Reloads the whole page, not just this field. Shown and loaded values then agree,
                // and leaving the field writes nothing.
                UpdateData(false);
                return true;
            }
        }
    }
    return CDictPPg::eventFilter(watched, event);
}
