/*
 * Lists a document's META elements as rows of text and applies the edited list to the HEAD on OK.
 * OnInitDialog reads the elements into m_orig and makes a row of each; Add, Modify and Remove then
 * change only the rows, through SetRow. On accept the rows are turned back into Meta values by
 * rowMeta and handed over together with m_orig, so the tree stays untouched until then. The Modify
 * and Remove buttons also carry the rule that protected rows stay as they are: OnItemChanged sets
 * their state and the handlers check it.
 */
#include "CDlgHeadProps.h"

#include "CDlgEditMeta.h"
#include "CHtmlEditViewZun2.h"
#include "HtmlSubDoc.h"

#include <DlgItem.h>
#include <Prompt.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// These texts are data as well as captions: SetRow writes one into column 0 and rowMeta compares
// against it to tell a name from an http-equiv.
const QString TypeName = QStringLiteral("Name");
const QString TypeHttpEquiv = QStringLiteral("HTTP-equiv");
} // namespace

CDlgHeadProps::CDlgHeadProps(CHtmlEditViewZun2 *view, HtmlSubDoc *sub, QWidget *parent)
    : CDlgGen(IDD, parent), m_List(new QTreeWidget(this)), m_pView(view), m_pSubDoc(sub)
{
    setWindowTitle(QStringLiteral("Edit Document HEAD properties"));
    SetDlgItemId(m_List, IdList);
    m_List->setRootIsDecorated(false);
    m_List->setHeaderLabels(
        {QStringLiteral("Type"), QStringLiteral("Value"), QStringLiteral("Content")});
    m_List->setColumnWidth(0, 70);
    m_List->setColumnWidth(1, 90);
    m_List->setColumnWidth(2, 220);
    auto *add = MakeDlgButton(QStringLiteral("&Add"), IdAdd, this);
    m_modify = MakeDlgButton(QStringLiteral("&Modify"), IdModify, this);
    m_remove = MakeDlgButton(QStringLiteral("&Remove"), IdRemove, this);
    connect(add, &QPushButton::clicked, this, &CDlgHeadProps::OnAdd);
    connect(m_modify, &QPushButton::clicked, this, &CDlgHeadProps::OnModify);
    connect(m_remove, &QPushButton::clicked, this, &CDlgHeadProps::OnRemove);
    connect(m_List, &QTreeWidget::itemSelectionChanged, this, &CDlgHeadProps::OnItemChanged);
    // A double click bypasses the button, so its enabled state is checked to keep protected rows
    // closed.
    connect(m_List, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_modify->isEnabled())
            OnModify();
    });
    auto *side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(m_modify);
    side->addWidget(m_remove);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_List, 1);
    top->addLayout(side);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgHeadProps::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgHeadProps::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

bool CDlgHeadProps::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    if (m_pSubDoc && m_pSubDoc->tree)
        m_orig = HtmlHeadMeta::Read(*m_pSubDoc->tree);
    for (const HtmlHeadMeta::Meta &meta : m_orig)
        SetRow(1, -1, meta);
    // Filling the list selects nothing and so need not signal a change; this call gives the two
    // buttons their first state.
    OnItemChanged();
    return true;
}

bool CDlgHeadProps::SetRow(int operation, int index, const HtmlHeadMeta::Meta &meta)
{
    QTreeWidgetItem *item = nullptr;
    // Constructing the item with the list as its parent appends it, so the index is not used for
    // this operation.
    if (operation == 1)
        item = new QTreeWidgetItem(m_List);
    else if (operation == 2)
        item = m_List->topLevelItem(index);
    else if (operation == 3) {
        // Taking the item out passes its ownership to the caller, hence the delete. A row that
        // does not exist yields null, and deleting null does nothing.
        delete m_List->takeTopLevelItem(index);
        OnItemChanged();
        return true;
    }
    if (!item)
        return operation != 1;
    // The name wins when both are set. A Meta with http-equiv "refresh" and content "5" becomes
    // the row "HTTP-equiv", "refresh", "5", and rowMeta turns that back into the same three
    // fields.
    const bool named = !meta.name.isEmpty();
    item->setText(0, named ? TypeName : TypeHttpEquiv);
    item->setText(1, named ? meta.name : meta.httpEquiv);
    item->setText(2, meta.content);
    return true;
}

HtmlHeadMeta::Meta CDlgHeadProps::rowMeta(int index) const
{
    const QTreeWidgetItem *item = m_List->topLevelItem(index);
    if (!item)
        return {};
    if (item->text(0) == TypeName)
        return {item->text(1), QString(), item->text(2)};
    return {QString(), item->text(1), item->text(2)};
}

// Fills the caller's Meta only on OK. Of name and http-equiv one is always left empty, since
// rowMeta and SetRow tell the type by that.
bool CDlgHeadProps::editMeta(HtmlHeadMeta::Meta *meta)
{
    CDlgEditMeta dialog(this);
    // A Meta with both fields empty, as OnAdd passes it, opens as a name.
    dialog.m_nType = meta->name.isEmpty() && !meta->httpEquiv.isEmpty()
                         ? CDlgEditMeta::TypeHttpEquiv
                         : CDlgEditMeta::TypeName;
    dialog.m_strValue = meta->name.isEmpty() ? meta->httpEquiv : meta->name;
    dialog.m_strContent = meta->content;
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    const bool named = dialog.m_nType == CDlgEditMeta::TypeName;
    *meta = {named ? dialog.m_strValue : QString(), named ? QString() : dialog.m_strValue,
             dialog.m_strContent};
    return true;
}

void CDlgHeadProps::OnAdd()
{
    HtmlHeadMeta::Meta meta;
    if (editMeta(&meta))
        SetRow(1, -1, meta);
}

void CDlgHeadProps::OnModify()
{
    // Without a current item the index is -1. The button's state is tested too, because this
    // method is public and can be called without a click.
    const int index = m_List->indexOfTopLevelItem(m_List->currentItem());
    if (index < 0 || !m_modify->isEnabled())
        return;
    HtmlHeadMeta::Meta meta = rowMeta(index);
    if (editMeta(&meta))
        SetRow(2, index, meta);
}

void CDlgHeadProps::OnRemove()
{
    const int index = m_List->indexOfTopLevelItem(m_List->currentItem());
    if (index >= 0 && m_remove->isEnabled())
        SetRow(3, index, {});
}

void CDlgHeadProps::OnItemChanged()
{
    const QTreeWidgetItem *item = m_List->currentItem();
    // An item can be current without being selected, so both are required. The protected check
    // uses the value column, whatever the row's type.
    const bool changeable = item && item->isSelected() && !HtmlHeadMeta::IsProtected(item->text(1));
    m_modify->setEnabled(changeable);
    m_remove->setEnabled(changeable);
}

void CDlgHeadProps::accept()
{
    // Without a view or a tree there is nothing to write to, so the dialog just closes as
    // accepted.
    if (!m_pView || !m_pSubDoc || !m_pSubDoc->tree) {
        CDlgGen::accept();
        return;
    }
    QList<HtmlHeadMeta::Meta> rows;
    for (int i = 0; i < m_List->topLevelItemCount(); ++i)
        rows.append(rowMeta(i));
    QString error;
    HtmlDocument &doc = *m_pSubDoc->tree;
    // Captures the locals by reference, so it must run before accept returns. The error it sets is
    // read right after the call.
    const auto apply = [&] { return HtmlHeadMeta::Apply(doc, m_orig, rows, &error); };
    // Going through the view is what makes the change an undo step; the HEAD is passed as the
    // element being changed.
    if (_xmlNode *head = HtmlHeadMeta::Head(doc))
        m_pView->changeTree(*m_pSubDoc, head, apply);
    else
        apply(); // changes nothing: there is no HEAD to change
    if (!error.isEmpty()) {
        // Nothing was changed: the user may mend the list or cancel.
        Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
        return;
    }
    CDlgGen::accept();
}
