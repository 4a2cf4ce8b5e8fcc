/*
 * Edits the outer HTML of one element as plain text and puts the result back in its place in the
 * tree. The element is remembered by its surface id and looked up again for each action, so no
 * node pointer is held between them. Moving up a level loads the parent's HTML instead, and OK
 * replaces the element either inside the caller's transaction or as a change of the view's own.
 */
#include "CDlgEditHtml.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlElementEdit.h"
#include "HtmlSubDoc.h"
#include "HtmlTreeTransaction.h"

#include <DlgItem.h>
#include <Prompt.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgEditHtml::CDlgEditHtml(CHtmlEditViewZun2 *view, HtmlSubDoc *sub, _xmlNode *selected, int levels,
                           HtmlTreeTransaction *within, QWidget *parent)
    : CDlgGen(IDD, parent),
      m_pView(view),
      m_pSubDoc(sub),
      m_within(within),
      m_edit(new QPlainTextEdit(QStringLiteral("Not available"), this)),
      m_tag(new QLabel(QStringLiteral("None"), this)),
      m_up(MakeDlgButton(QStringLiteral("Up 1 level"), IdUpLevel, this))
{
    setWindowTitle(QStringLiteral("Edit HTML"));
    setSizeGripEnabled(true);
    SetDlgItemId(m_edit, IdHtml);
    SetDlgItemId(m_tag, IdTag);
    // The box stays read-only with its "Not available" text until show() loads an element; if none
    // is found, it remains so.
    m_edit->setReadOnly(true);
    m_up->setEnabled(false);
    // Ids have to be assigned before the element's id is read below, since the dialog finds its
    // element again by that id alone.
    if (sub && sub->tree)
        HtmlSurfaceIds::assign(*sub->tree, &sub->nextId);
    if (selected)
        m_element = HtmlSurfaceIds::idOf(
            HtmlElementEdit::Climb(HtmlElementEdit::StartElement(selected), levels));
    auto *note = new QLabel(QStringLiteral("Note: you can't modify the tags of HTML, HEAD, BODY, "
                                           "FRAMESET, TBODY, TD, TFOOT, TH, THEAD and TR objects!"),
                            this);
    note->setWordWrap(true);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Current HTML-tag:"), this));
    top->addWidget(m_tag, 1);
    top->addWidget(m_up);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    addHelpButton(buttons);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgEditHtml::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgEditHtml::reject);
    connect(m_up, &QPushButton::clicked, this, &CDlgEditHtml::OnUpLevel);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { m_ok->setEnabled(true); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(note);
    layout->addWidget(m_edit, 1);
    layout->addWidget(buttons);
}

// Null when there is no tree or the id is no longer in it; callers have to allow for that.
_xmlNode *CDlgEditHtml::element() const
{
    return m_pSubDoc && m_pSubDoc->tree ? HtmlSurfaceIds::find(*m_pSubDoc->tree, m_element)
                                        : nullptr;
}

QString CDlgEditHtml::html() const
{
    return m_edit->toPlainText();
}

bool CDlgEditHtml::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    if (_xmlNode *node = element())
        show(node);
    setMinimumSize(sizeHint());
    return true;
}

// Makes the node the current element. Setting the text fires textChanged, which enables OK, so a
// caller that wants OK disabled must do that after this call.
void CDlgEditHtml::show(_xmlNode *node)
{
    m_element = HtmlSurfaceIds::idOf(node);
    m_strTag = HtmlElement(node).tagName();
    m_tag->setText(m_strTag);
    m_edit->setReadOnly(false);
    m_edit->setPlainText(HtmlElementEdit::OuterHtml(node));
    m_up->setEnabled(true);
}

// Text edited at the lower level is not carried along: the parent's HTML comes from the tree and
// replaces it.
void CDlgEditHtml::OnUpLevel()
{
    _xmlNode *parent = HtmlElementEdit::ParentElement(element());
    if (!parent) {
        Prompt::current().messageBox(QStringLiteral("Next level not available!"),
                                     MsgBox::Ok | MsgBox::IconWarning, 0);
        return;
    }
    show(parent);
    m_ok->setEnabled(false); // until the text is edited again
}

void CDlgEditHtml::accept()
{
    _xmlNode *node = element();
    // With no element to change or no view to change it through, OK simply closes the dialog.
    if (!node || !m_pView) {
        CDlgGen::accept();
        return;
    }
    HtmlDocument &doc = *m_pSubDoc->tree;
    const QString text = html();
    bool replaced = false;
    // The result is both returned to the step that runs it and kept in replaced, which decides
    // below whether the dialog may close.
    const auto replace = [&] {
        return replaced = HtmlElementEdit::ReplaceOuter(doc, node, text, m_pSubDoc->path);
    };
    _xmlNode *parent = HtmlElementEdit::ParentElement(node);
    // Replacing needs a parent as the scope of the change, so an element without one is turned
    // down like the tags that refuse editing.
    if (HtmlElementEdit::RefusesEdit(m_strTag) || !parent)
        replaced = false;
    else if (m_within)
        m_within->step(*m_pSubDoc, parent, replace);
    else
        m_pView->changeTree(*m_pSubDoc, parent, replace);
    // The dialog stays open with the text as typed, so the user can correct it or cancel.
    if (!replaced) {
        Prompt::current().messageBox(
            QStringLiteral("There is an error in the HTML-text! Try again or Cancel."),
            MsgBox::Ok | MsgBox::IconWarning, 0);
        return;
    }
    CDlgGen::accept();
}
