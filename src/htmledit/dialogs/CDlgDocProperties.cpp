/*
 * Shows and edits the title and BODY attributes of one document at a time out of those its view
 * holds. Reading a document fills the fields and keeps a copy of the values; writing compares the
 * fields with that copy and records an operation only when they differ. Switching files and
 * pressing OK both go through this write, always for the document the fields were read from. The
 * body fields, their ids and their labels are parallel arrays, so one index has to mean the same
 * attribute in each.
 */
#include "CDlgDocProperties.h"

#include "CDlgHeadProps.h"
#include "CHtmlEditViewZun2.h"
#include "HtmlBrowseFile.h"
#include "HtmlColorUnits.h"
#include "HtmlSubDoc.h"
#include "HtmlTreeTransaction.h"

#include <DlgItem.h>
#include <Prompt.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fields by BodyAttributes, with their labels.
constexpr std::array<int, 10> BodyIds = {
    CDlgDocProperties::IdBackground,  CDlgDocProperties::IdBgColor,
    CDlgDocProperties::IdTextColor,   CDlgDocProperties::IdLinkColor,
    CDlgDocProperties::IdVLinkColor,  CDlgDocProperties::IdALinkColor,
    CDlgDocProperties::IdLeftMargin,  CDlgDocProperties::IdTopMargin,
    CDlgDocProperties::IdRightMargin, CDlgDocProperties::IdBottomMargin};
// In the order of BodyIds: the same index picks the label and the control id of a field.
const char *const BodyLabels[10] = {"Background Image",
                                    "Background color",
                                    "Text color",
                                    "Link color",
                                    "Visited link color",
                                    "Active link color",
                                    "Left",
                                    "Top",
                                    "Right",
                                    "Bottom"};
// One button per colour field, in field order: entry c serves the field at FirstColor + c.
constexpr std::array<int, 5> ColorButtonIds = {
    CDlgDocProperties::IdSetBgColor, CDlgDocProperties::IdSetTextColor,
    CDlgDocProperties::IdSetLinkColor, CDlgDocProperties::IdSetVLinkColor,
    CDlgDocProperties::IdSetALinkColor};
constexpr int FirstColor = 1; // the colours' place in BodyAttributes

} // namespace

CDlgDocProperties::CDlgDocProperties(CHtmlEditViewZun2 *view, HtmlSubDoc *active, QWidget *parent)
    : CDlgGen(IDD, parent),
      m_pView(view),
      m_pSubDoc(active),
      m_title(new QLineEdit(this)),
      m_file(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Document Properties"));
    SetDlgItemId(m_title, IdTitle);
    SetDlgItemId(m_file, IdFile);
    for (size_t i = 0; i < m_body.size(); ++i) {
        m_body[i] = new QLineEdit(this);
        SetDlgItemId(m_body[i], BodyIds[i]);
    }
    auto *form = new QGridLayout;
    int line = 0;
    form->addWidget(new QLabel(QStringLiteral("File"), this), line, 0);
    form->addWidget(m_file, line++, 1);
    form->addWidget(new QLabel(QStringLiteral("Title"), this), line, 0);
    form->addWidget(m_title, line++, 1);
    form->addWidget(new QLabel(QLatin1String(BodyLabels[0]), this), line, 0);
    form->addWidget(m_body[0], line, 1);
    auto *browse = MakeDlgButton(QStringLiteral("Browse..."), IdBrowseBackground, this);
    connect(browse, &QPushButton::clicked, this, &CDlgDocProperties::OnBrowseBackground);
    form->addWidget(browse, line++, 2);
    for (size_t c = 0; c < m_colorButtons.size(); ++c) {
        // Button 0 belongs to field 1, the background color, and button 4 to field 5, the active
        // link color.
        const size_t field = FirstColor + c;
        form->addWidget(new QLabel(QLatin1String(BodyLabels[field]), this), line, 0);
        form->addWidget(m_body[field], line, 1);
        m_colorButtons[c] = MakeDlgButton(QStringLiteral("Set..."), ColorButtonIds[c], this);
        form->addWidget(m_colorButtons[c], line, 2);
        // Room for the colour's sample beside its button.
        form->setColumnMinimumWidth(3, m_colorButtons[c]->sizeHint().width() / 2 + 4);
        QLineEdit *edit = m_body[field];
        // The field is captured by value as a pointer, so each button keeps its own field after
        // the loop has moved on.
        connect(m_colorButtons[c], &QPushButton::clicked, this, [this, edit] {
            if (PickColor(edit, this))
                update();
        });
        // The samples are painted by the dialog itself, not by the field, so typing a colour has
        // to ask for a repaint.
        connect(edit, &QLineEdit::textChanged, this, [this] { update(); });
        ++line;
    }
    auto *margins = new QGroupBox(QStringLiteral("Margins"), this);
    auto *marginForm = new QFormLayout(margins);
    // Starts at 1 + 5 = 6, the field after the last colour, and runs to 9: left, top, right and
    // bottom.
    for (size_t i = FirstColor + m_colorButtons.size(); i < m_body.size(); ++i)
        marginForm->addRow(QLatin1String(BodyLabels[i]), m_body[i]);
    form->addWidget(margins, line++, 0, 1, 3);
    auto *head = MakeDlgButton(QStringLiteral("&Edit Document Head"), IdEditDocHead, this);
    connect(head, &QPushButton::clicked, this, &CDlgDocProperties::OnEditDocHead);
    form->addWidget(head, line++, 0, 1, 2, Qt::AlignLeft);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDocProperties::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgDocProperties::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Fills the file list before the first read. Without a view the list stays empty, but the document
// given to the constructor is still shown.
bool CDlgDocProperties::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    if (m_pView) {
        for (const auto &sub : m_pView->subDocuments()) {
            // Each entry carries a bare pointer to the view's sub-document and the list is filled
            // only once, so the view must keep these documents alive while the dialog is open.
            m_file->addItem(QFileInfo(sub->path).fileName(),
                            QVariant::fromValue<void *>(sub.get()));
            if (sub.get() == m_pSubDoc)
                m_file->setCurrentIndex(m_file->count() - 1);
        }
    }
    // This signal comes from a choice by the user, not from setCurrentIndex, so selecting an entry
    // in code does not start a file change.
    connect(m_file, &QComboBox::activated, this, &CDlgDocProperties::OnSelchangeFile);
    readDocument();
    return true;
}

// Without a tree the fields become empty and hasBody stays false, which locks everything except
// the title. The values read become the new base for telling whether something was changed.
void CDlgDocProperties::readDocument()
{
    bool hasBody = false;
    m_read = m_pSubDoc && m_pSubDoc->tree ? HtmlDocProps::Read(*m_pSubDoc->tree, &hasBody)
                                          : HtmlDocProps::Values();
    m_title->setText(m_read.title);
    for (size_t i = 0; i < m_body.size(); ++i) {
        m_body[i]->setText(m_read.body[i]);
        m_body[i]->setReadOnly(!hasBody);
    }
    for (QPushButton *button : m_colorButtons)
        button->setEnabled(hasBody);
    if (auto *browse = GetDlgButton(this, IdBrowseBackground))
        browse->setEnabled(hasBody);
    update();
}

// The raw field texts, so a field typed back to its old value counts as unchanged.
HtmlDocProps::Values CDlgDocProperties::fieldValues() const
{
    HtmlDocProps::Values values;
    values.title = m_title->text();
    for (size_t i = 0; i < m_body.size(); ++i)
        values.body[i] = m_body[i]->text();
    return values;
}

void CDlgDocProperties::writeDocument()
{
    const HtmlDocProps::Values values = fieldValues();
    // Equal values end here, so OK on an untouched dialog adds no undo step.
    if (!m_pView || !m_pSubDoc || !m_pSubDoc->tree || values == m_read)
        return;
    HtmlDocument &doc = *m_pSubDoc->tree;
    HtmlTreeTransaction transaction;
    // Title and body are separate steps because they change different parts of the tree; taking
    // them together below makes them one undo step.
    transaction.step(*m_pSubDoc, HtmlDocProps::TitleScope(doc),
                     [&] { return HtmlDocProps::WriteTitle(doc, values.title); });
    transaction.step(*m_pSubDoc, doc.body().node(),
                     [&] { return HtmlDocProps::WriteBody(doc, values); });
    m_pView->recordOperation(transaction.take());
}

// When this runs the list already shows the new file, while m_pSubDoc and the fields still belong
// to the old one. The question and the write must therefore come before the pointer is moved.
void CDlgDocProperties::OnSelchangeFile()
{
    auto *chosen = static_cast<HtmlSubDoc *>(m_file->currentData().value<void *>());
    if (chosen == m_pSubDoc)
        return;
    if (fieldValues() != m_read) {
        const int answer = Prompt::current().messageBox(
            QStringLiteral("Do you want to save the changes you made?"),
            MsgBox::YesNoCancel | MsgBox::IconQuestion, 0);
        if (answer == MsgBox::IdCancel) {
            // Puts the list back on the document still being edited; the fields keep their unsaved
            // text.
            m_file->setCurrentIndex(m_file->findData(QVariant::fromValue<void *>(m_pSubDoc)));
            return;
        }
        // After No nothing is written, and the read below replaces the edits with the new
        // document's values.
        if (answer == MsgBox::IdYes)
            writeDocument();
    }
    // The pointer has to change before the read, which takes its values from m_pSubDoc.
    m_pSubDoc = chosen;
    readDocument();
}

void CDlgDocProperties::OnBrowseBackground()
{
    if (!m_pSubDoc)
        return;
    // The editor's file choice for a picture: the folder last chosen, the
    // reference relative to this document's folder (message 111 when it
    // cannot be).
    m_pView->BrowseFile(m_body[HtmlDocProps::Background], HtmlBrowseFile::PictureField,
                        QFileInfo(m_pSubDoc->path).path());
}

void CDlgDocProperties::OnEditDocHead()
{
    CDlgHeadProps head(m_pView, m_pSubDoc, this);
    head.DoModal();
}

// Writes only the document shown now. Changes to other files were recorded when the user switched
// away from them, so Cancel does not take those back.
void CDlgDocProperties::accept()
{
    writeDocument();
    CDlgGen::accept();
}

void CDlgDocProperties::paintEvent(QPaintEvent *event)
{
    CDlgGen::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // The buttons are direct children of the dialog, so their geometry is already in the painter's
    // coordinates. The colour is taken from the field's current text, so a sample shows an edit
    // before it is written.
    for (size_t c = 0; c < m_colorButtons.size(); ++c)
        DrawColorSample(painter, m_colorButtons[c]->geometry(), m_body[FirstColor + c]->text(),
                        palette().color(QPalette::Window));
}
