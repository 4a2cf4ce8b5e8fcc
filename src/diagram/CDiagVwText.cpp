// Editing a symbol's text in place, and opening a symbol's element.
#include "CDiagVw.h"

#include "CDiagRel.h"
#include "CScrEdit.h"

#include "CAtrType.h"
#include "CDict.h"
#include "CDictVwObj.h"
#include "CLayTemplObj.h"
#include "CProjDoc.h"
#include "ProjectServices.h"
#include "UndoTransaction.h"

#include <QFont>

// The order matters: ending a running edit clears m_editObject through its ended callback, so the
// new object is set afterwards, ready for beginTextEdit.
void CDiagVw::EditText(CDiagRel *symbol, CLayTemplObj *line, CObj *object, const Point &point)
{
    endTextEdit(true);
    m_editObject = object;
    symbol->EditTextInPlace(this, line, DPtoLP(point));
}

void CDiagVw::beginTextEdit(CDiagRel *symbol, CLayTemplObj *line, const Rect &deviceArea,
                            const QString &text, int limit, int alignment, int fontTwips)
{
    CProjDoc *doc = projDoc();
    // An object given to EditText takes precedence over the element the symbol shows.
    CObj *object = m_editObject ? m_editObject : symbol->GetShownElement();
    const CAtrType *atr = line->m_idAttr.get();
    if (!doc || !object || !atr)
        return;
    CScrEdit::Subject subject;
    subject.doc = doc;
    subject.obj = object;
    subject.atr = atr;
    object->GetAtrValue(atr, subject.value);
    CScrEdit::Callbacks callbacks;
    // The callback holds the bare symbol pointer, so the symbol must live as long as the editor
    // may commit.
    callbacks.commit = [this, symbol](CObj *obj, const CAtrType *a, const Variant &value, QWidget *,
                                      int32_t) {
        CProjDoc *project = projDoc();
        if (!project)
            return;
        // The edit is one step of its own.
        UndoTransaction trx(project, obj, a);
        if (trx.refused())
            return;
        symbol->CommitTextEdit(project, obj, a, value, this);
    };
    // Clearing the object here lets the next edit fall back to the shown element.
    callbacks.ended = [this](QWidget *) {
        m_editObject = nullptr;
        viewport()->setFocus();
    };
    auto *editor = new CScrEdit(viewport(), subject, callbacks, viewport());
    if (limit > 0)
        editor->setMaxLength(limit);
    editor->setAlignment(alignment == 2 ? Qt::AlignRight : Qt::AlignHCenter);
    if (fontTwips > 0) {
        QFont font = editor->font();
        // A twip is 1/1440 inch: 200 twips at 96 pixels per inch give 13 pixels. 60 would give 4
        // and are raised to 6 to stay readable.
        font.setPixelSize(std::max(6, fontTwips * logPixels() / 1440));
        editor->setFont(font);
    }
    const QRect area = deviceArea.toQRect();
    editor->setGeometry(
        area.adjusted(0, 0, 0, std::max(0, editor->sizeHint().height() - area.height())));
    // A text longer than its line widens the editor about the line's centre,
    // inside the visible part of the diagram.
    editor->setSizeBounds(viewport()->rect());
    editor->setGrowth([editor, area](const QString &typed) {
        const QFontMetrics metrics = editor->fontMetrics();
        // Two average characters are spare room: a text of 140 with an average of 7 needs 154.
        const int needed = metrics.horizontalAdvance(typed) + 2 * metrics.averageCharWidth();
        QRect wanted = editor->geometry();
        wanted.setWidth(std::max(area.width(), needed));
        wanted.moveLeft(area.center().x() - wanted.width() / 2);
        return wanted;
    });
    m_textEditor = editor;
    editor->start(text);
}

// The member is cleared before EndEdit runs, so a call from within the commit finds no editor and
// cannot end it twice.
void CDiagVw::endTextEdit(bool commit)
{
    if (CScrEdit *editor = m_textEditor) {
        m_textEditor = nullptr;
        editor->EndEdit(commit, CScrEdit::NoMove, true);
    }
}

void CDiagVw::openElement(CDict *element)
{
    CProjDoc *doc = projDoc();
    if (!doc || !element)
        return;
    // A view is opened and does not show its properties, even when no services are installed.
    if (auto *view = dynamic_cast<CDictVwObj *>(element)) {
        if (ProjectServices *services = ProjectServices::installed())
            services->openView(doc, view);
        return;
    }
    doc->ShowProps(element);
}
