/*
 * Lets the user answer a request with an existing object or with the name for a new one.
 * OnInitDialog fills the list with the eligible objects and sets up title, name and fields by the
 * request's mode; after that, clicks and typing keep the name field and the selected row in step.
 * m_selectionTyped and m_lastPicked remember whether a row was chosen or merely found by typing,
 * and accept uses them to tell an existing object from a new name. The answer goes into the
 * caller's request, which is held by reference and must outlive the dialog.
 */
#include "CDlgSelObj.h"

#include "CRelListCtrl.h"

#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "SelObjRequest.h"

#include "Prompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds and connects the widgets but leaves reading the request to OnInitDialog. The list gets
// the document here because its rows hold only ids, which elementOf looks up in that document when
// accept asks for the object.
CDlgSelObj::CDlgSelObj(CProjDoc *doc, SelObjRequest &request, QWidget *parent)
    : CDlgGen(TemplateId, parent),
      m_doc(doc),
      m_request(request),
      m_list(new CRelListCtrl(this)),
      m_name(new QLineEdit(this)),
      m_replace(new QCheckBox(this)),
      m_existing(new QLabel(QStringLiteral("Existing objects:"), this)),
      m_explain1(new QLabel(this)),
      m_explain2(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    m_list->setDocument(doc);
    m_explain2->setWordWrap(true);
    m_replace->setText(QStringLiteral("Replace relation with existing object?"));
    m_replace->setEnabled(false);
    addHelpButton(m_buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_explain1);
    layout->addWidget(m_explain2);
    layout->addWidget(new QLabel(QStringLiteral("Name"), this));
    layout->addWidget(m_name);
    layout->addWidget(m_replace);
    layout->addWidget(m_existing);
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CDlgSelObj::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CDlgSelObj::reject);
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { onItemPicked(item); });
    // The row is picked first, so that the name and m_selectionTyped are up to date when accept
    // reads them.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        onItemPicked(item);
        accept();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CDlgSelObj::updateOk);
    // A row the user moves to in the list is her choice; one the name
    // selected while she typed is only a suggestion.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_typing)
            m_selectionTyped = false;
    });
    // textEdited comes only from the user's typing, textChanged also from setText. A name put in
    // by onItemPicked or OnInitDialog thus updates the OK button without starting a search for a
    // matching row.
    connect(m_name, &QLineEdit::textEdited, this, &CDlgSelObj::onNameEdited);
    connect(m_name, &QLineEdit::textChanged, this, &CDlgSelObj::updateOk);
}

// Empty when the request has no single type; the titles and questions built from it then simply
// lack the type's name.
QString CDlgSelObj::typeName() const
{
    const CObjType *type = m_request.singleType();
    return type ? type->GetTypeName(1) : QString();
}

bool CDlgSelObj::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    // This also empties the list, so it has to come before the rows are appended.
    m_list->InsertColumns(CRelListCtrl::Mode::Objects);
    if (m_doc) {
        for (const auto &obj : m_doc->GetObjList()) {
            if (m_request.IsEligible(obj.get()))
                m_list->AppendItem(obj.get());
        }
    }
    m_list->SortRows();

    const QString type = typeName();
    switch (m_request.mode) {
    case SelObjRequest::NewOnly:
        setWindowTitle(QStringLiteral("Enter name for a new ") + type);
        m_existing->setText(QStringLiteral("No existing object may be selected"));
        m_list->setEnabled(false);
        break;
    case SelObjRequest::ExistingOnly:
        if (m_request.diagramFilter)
            setWindowTitle(QStringLiteral("Select a diagram of ")
                           + m_request.diagramFilter->GetDisplayName(2));
        else if (m_request.singleType())
            setWindowTitle(QStringLiteral("Select an existing ") + type);
        else
            setWindowTitle(QStringLiteral("Select an object"));
        m_name->setEnabled(false);
        break;
    default:
        setWindowTitle(
            (m_request.intermediateType ? QStringLiteral("Intermediate step: ") : QString())
            + QStringLiteral("Enter name for a new ") + type
            + QStringLiteral(" or select an existing one"));
        break;
    }
    // The suggested name is numbered one past the type's counter: a counter of 4 gives 5, and
    // without a document the number is 1. The name is selected whole, so the first key typed
    // replaces it.
    if (m_request.mode != SelObjRequest::ExistingOnly && m_request.singleType()) {
        auto *objType = const_cast<CObjType *>(m_request.singleType());
        const int32_t next = m_doc ? m_doc->GetTypeCounter(objType, false) + 1 : 1;
        m_name->setText(MakeDefaultObjName(objType, next));
        m_name->selectAll();
    }
    if (m_request.replaceRelType) {
        m_replace->setEnabled(true);
        m_replace->setText(QStringLiteral("Replace all existing '")
                           + m_request.replaceRelType->GetTypeName(1)
                           + QStringLiteral("'-relations?"));
    }
    if (m_request.intermediateType) {
        m_explain2->setText(QStringLiteral("In order to show a <")
                            + m_request.intermediateType->GetTypeName(1) + QStringLiteral(">, a <")
                            + type
                            + QStringLiteral("> must be selected or added (with default data)!\n")
                            + QStringLiteral("If you don't want this, choose button 'Cancel'."));
    } else {
        // Without an explanation the dialog is that much shorter.
        m_explain1->hide();
        m_explain2->hide();
    }
    // Typing goes into the name at once; Tab then reaches the list.
    setTabOrder(m_name, m_replace);
    setTabOrder(m_replace, m_list);
    if (m_name->isEnabled())
        m_name->setFocus();
    else
        m_list->setFocus();
    // With an empty name and no row selected, no signal may have fired yet, so the OK button is
    // set once by hand.
    updateOk();
    return true;
}

// m_selectionTyped is cleared here as well as in the currentItemChanged handler: clicking a row
// that typing has already made current changes no current item, so that handler stays silent.
// m_lastPicked lets accept recognise the name later without a question.
void CDlgSelObj::onItemPicked(QTreeWidgetItem *item)
{
    if (!item || m_request.mode == SelObjRequest::NewOnly)
        return;
    m_selectionTyped = false;
    m_lastPicked = m_list->displayName(item);
    m_name->setText(m_lastPicked);
    m_name->selectAll();
}

void CDlgSelObj::onNameEdited(const QString &text)
{
    // The first row whose name begins with the text is selected; when none
    // does, none stays selected, so a new name never takes an object.
    QTreeWidgetItem *match = nullptr;
    // With the rows 'Order' and 'Order item' in this order, typing 'ord' selects 'Order', while
    // 'orders' matches neither and leaves nothing selected. An empty text begins every name, so it
    // is kept from selecting the first row.
    if (!text.isEmpty()) {
        for (int i = 0; i < m_list->topLevelItemCount() && !match; ++i) {
            QTreeWidgetItem *item = m_list->topLevelItem(i);
            if (m_list->displayName(item).startsWith(text, Qt::CaseInsensitive))
                match = item;
        }
    }
    m_typing = true;
    // clearSelection leaves the current item as it was, which is why accept starts from the
    // selected rows and not from the current one.
    m_list->clearSelection();
    if (match) {
        m_list->setCurrentItem(match);
        match->setSelected(true);
        m_list->scrollToItem(match);
    }
    m_typing = false;
    m_selectionTyped = match != nullptr;
    updateOk();
}

bool CDlgSelObj::isOkEnabled() const
{
    const bool picked = !m_list->selectedItems().isEmpty();
    switch (m_request.mode) {
    case SelObjRequest::NewOnly:
        return !m_name->text().isEmpty();
    case SelObjRequest::ExistingOnly:
        return picked;
    default:
        return picked || !m_name->text().isEmpty();
    }
}

void CDlgSelObj::updateOk()
{
    if (QPushButton *ok = m_buttons->button(QDialogButtonBox::Ok))
        ok->setEnabled(isOkEnabled());
}

// Result and name are cleared first, so that after OK a null result together with a name means a
// new object. Each early return keeps the dialog open, with the replace flag of the request not
// yet written.
void CDlgSelObj::accept()
{
    const QString name = m_name->text();
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    QTreeWidgetItem *item = selected.isEmpty() ? nullptr : selected.front();
    m_request.result = nullptr;
    m_request.name.clear();
    switch (m_request.mode) {
    case SelObjRequest::NewOnly:
        if (name.isEmpty()) {
            Prompt::current().messageBox(QStringLiteral("Name cannot be empty!"), MsgBox::Ok, 0);
            return;
        }
        m_request.name = name;
        break;
    case SelObjRequest::ExistingOnly:
        if (!item)
            return;
        m_request.result = m_list->elementOf(item);
        break;
    default:
        // A row the user chose in the list is the answer, whatever the name
        // says; one selected by typing counts only when its name is the one
        // entered.
        if (item && item == m_list->currentItem() && !m_selectionTyped) {
            m_request.result = m_list->elementOf(item);
            break;
        }
        // Typing 'Ord' may have selected 'Order', but the names differ, so a new object 'Ord' is
        // requested. Only a full match, apart from case, leaves open which of the two is meant.
        if (item && m_list->displayName(item).compare(name, Qt::CaseInsensitive) == 0) {
            // A name equal to the one last clicked counts as that choice, even when it was changed
            // and typed again in between.
            if (name.compare(m_lastPicked, Qt::CaseInsensitive) == 0) {
                m_request.result = m_list->elementOf(item);
                break;
            }
            const QString type = typeName();
            const int answer = Prompt::current().messageBox(
                QStringLiteral("The name you entered matches an existing %1. \n\nDo you want to "
                               "select this existing %1? (If you press 'No', a new %1 will be "
                               "created with the SAME name!)")
                    .arg(type),
                MsgBox::YesNoCancel | MsgBox::IconQuestion, 0);
            if (answer == MsgBox::IdCancel)
                return;
            // 'No' is not handled here: it runs on to the code below, which requests a new object
            // under the same name.
            if (answer == MsgBox::IdYes) {
                m_request.result = m_list->elementOf(item);
                break;
            }
        }
        if (name.isEmpty())
            return;
        m_request.name = name;
        break;
    }
    m_request.replace = m_replace->isChecked();
    CDlgGen::accept();
}

// The request holds an answer only when this returns true. After a cancel its result and name may
// already be empty, because an OK that did not go through has cleared them.
bool CDlgSelObj::Ask(CProjDoc *doc, SelObjRequest &request, QWidget *parent)
{
    CDlgSelObj dialog(doc, request, parent);
    return dialog.DoModal() == QDialog::Accepted;
}
