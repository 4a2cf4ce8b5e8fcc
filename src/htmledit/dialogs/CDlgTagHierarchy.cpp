#include "CDlgTagHierarchy.h"

#include "CDlgEditHtml.h"
#include "CHtmlEditViewZun2.h"
#include "HtmlElementEdit.h"
#include "HtmlSubDoc.h"

#include <DlgItem.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDlgTagHierarchy::CDlgTagHierarchy(CHtmlEditViewZun2 *view, HtmlSubDoc *sub, _xmlNode *selected,
                                   QWidget *parent)
    : CDlgGen(IDD, parent),
      m_List(new QListWidget(this)),
      m_edit(MakeDlgButton(QStringLiteral("&Edit"), IdEdit, this)),
      m_unwrap(MakeDlgButton(QStringLiteral("&Delete tag only"), IdDeleteTagOnly, this)),
      m_pView(view),
      m_pSubDoc(sub)
{
    setWindowTitle(QStringLiteral("Edit Hierarchy of HTML-Tags"));
    SetDlgItemId(m_List, IdList);
    if (sub && sub->tree)
        HtmlSurfaceIds::assign(*sub->tree, &sub->nextId);
    m_start = HtmlSurfaceIds::idOf(HtmlElementEdit::StartElement(selected));
    connect(m_List, &QListWidget::currentRowChanged, this, &CDlgTagHierarchy::OnSelChange);
    connect(m_edit, &QPushButton::clicked, this, &CDlgTagHierarchy::OnEditTag);
    connect(m_unwrap, &QPushButton::clicked, this, &CDlgTagHierarchy::OnDeleteTagOnly);
    auto *side = new QVBoxLayout;
    side->addWidget(m_edit);
    side->addWidget(m_unwrap);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_List, 1);
    middle->addLayout(side);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTagHierarchy::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgTagHierarchy::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Hierarchy of Tags, from bottom to top:"), this));
    layout->addLayout(middle);
    layout->addWidget(buttons);
}

bool CDlgTagHierarchy::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    FillList();
    return true;
}

_xmlNode *CDlgTagHierarchy::start() const
{
    return m_pSubDoc && m_pSubDoc->tree ? HtmlSurfaceIds::find(*m_pSubDoc->tree, m_start) : nullptr;
}

void CDlgTagHierarchy::FillList()
{
    m_List->clear();
    for (_xmlNode *node = start(); node; node = HtmlElementEdit::ParentElement(node))
        m_List->addItem(HtmlElementEdit::HierarchyLine(node));
    OnSelChange();
}

void CDlgTagHierarchy::OnSelChange()
{
    const QListWidgetItem *item = m_List->currentItem();
    const QString tag = item ? item->text().section(QLatin1Char(' '), 0, 0) : QString();
    const bool allowed = item && !HtmlElementEdit::RefusesUnwrap(tag);
    m_edit->setEnabled(allowed);
    m_unwrap->setEnabled(allowed);
}

void CDlgTagHierarchy::OnEditTag()
{
    const int row = m_List->currentRow();
    if (row < 0 || !m_edit->isEnabled())
        return;
    CDlgEditHtml edit(m_pView, m_pSubDoc, start(), row, &m_transaction, this);
    if (edit.DoModal() == QDialog::Accepted)
        FillList();
}

void CDlgTagHierarchy::OnDeleteTagOnly()
{
    const int row = m_List->currentRow();
    if (row < 0 || !m_unwrap->isEnabled())
        return;
    _xmlNode *target = HtmlElementEdit::Climb(start(), row);
    _xmlNode *parent = HtmlElementEdit::ParentElement(target);
    if (!target || !parent)
        return;
    HtmlDocument &doc = *m_pSubDoc->tree;
    const qsizetype index = doc.all().indexOf(HtmlElement(target));
    if (!m_transaction.step(*m_pSubDoc, parent,
                            [&] { return HtmlElementEdit::Unwrap(target, m_pSubDoc->path); }))
        return;
    // The list goes on from the element before the removed one.
    const QList<HtmlElement> all = doc.all();
    if (index >= 1 && index - 1 < all.size())
        m_start = HtmlSurfaceIds::idOf(all[index - 1].node());
    FillList();
}

void CDlgTagHierarchy::finish(bool accepted)
{
    if (!m_pView)
        return;
    if (accepted)
        m_pView->recordOperation(m_transaction.take());
    else
        m_transaction.rollback([this](const QString &path) { return m_pView->subDocument(path); });
}
