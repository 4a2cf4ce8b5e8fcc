/*
 * Offers the attributes of one object type and inserts markup for the chosen one at the selection.
 * The type comes from the page's file name and decides both the attribute list and the link kinds.
 * OnInitDialog collects the attributes by running the object export with a type but no object, and
 * OnOK turns the choice into HTML and closes with the outcome of the insertion.
 */
#include "CDlgInsMetadata.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlLinkModes.h"
#include "HtmlModelCommands.h"
#include "ObjectDataHtml.h"

#include <ObjectXml.h>

#include <CAtrType.h>
#include <CDictObjType.h>
#include <CObjType.h>

#include <DlgItem.h>

#include <Prompt.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QVBoxLayout>

CDlgInsMetadata::CDlgInsMetadata(CHtmlEditViewZun2 &view, QWidget *parent)
    : CDlgGen(IDD, parent), m_view(view)
{
    setWindowTitle(QStringLiteral("Insert Kalvenorium Metadata (tags)"));
    m_attribute = new QComboBox(this);
    SetDlgItemId(m_attribute, IdAttribute);
    m_link = new QComboBox(this);
    SetDlgItemId(m_link, IdLink);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("What do You want to insert in the Template?"), m_attribute);
    form->addRow(QStringLiteral("Attribute"), m_link);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgInsMetadata::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool CDlgInsMetadata::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    const QString fileName = QFileInfo(m_view.activeDocumentPath()).fileName();
    const qsizetype underscore = fileName.indexOf(QLatin1Char('_'));
    // Takes the three characters after the first underscore: "d_abc_x.htm" gives "ABC". Without an
    // underscore, or when the name found is not a CDictObjType, m_type stays null.
    if (underscore >= 0)
        m_type = dynamic_cast<CDictObjType *>(
            FindObjTypeByName(fileName.mid(underscore + 1, 3).toUpper()));

    FillHtmlLinkModes(m_link, m_type, HtmlLinkOpensObjectsOf(m_type));
    m_link->setCurrentIndex(0);

    ObjectXmlArgs args;
    args.doc = m_view.projDoc();
    args.type = m_type;
    // The export puts its entries into m_fields, which the loop below reads.
    args.fields = &m_fields;
    args.site = m_view.site();
    WriteObjectXml(args);
    // The first entry becomes the current one, so fixed text remains chosen when there is no
    // "descname".
    m_attribute->addItem(QStringLiteral("Fixed Text"), QStringLiteral("fixedtext"));
    for (const AttrListEntry &entry : m_fields) {
        const QString caption = entry.caption.isEmpty() ? entry.name : entry.caption;
        // The caption is for display only; OnOK reads the attribute's name back from the item
        // data.
        m_attribute->addItem(caption, entry.name);
        if (entry.name == QLatin1String("descname"))
            m_attribute->setCurrentIndex(m_attribute->count() - 1);
    }
    return true;
}

void CDlgInsMetadata::OnOK()
{
    if (m_attribute->currentIndex() < 0) {
        ShowFieldMsg(this, IdAttribute, QString());
        return;
    }
    const QString html =
        MetadataHtml(m_attribute->currentData().toString(), m_link->currentIndex());
    // Closes the dialog either way; Accepted tells the caller that something was inserted.
    done(HtmlModelCommands::InsertDataAtSelection(m_view, html) ? Accepted : Rejected);
}
