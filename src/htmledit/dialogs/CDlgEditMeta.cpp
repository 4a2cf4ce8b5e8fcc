/*
 * Edits one META element as a type, a value and a content. The caller sets the three public
 * members before running the dialog, and OnInitDialog copies them into the controls. The type box
 * decides which suggestions the editable value box offers. The controls are copied back only after
 * the checks in accept have passed, so a cancelled or refused dialog leaves the members as the
 * caller set them.
 */
#include "CDlgEditMeta.h"

#include "HtmlHeadMeta.h"

#include <DlgItem.h>
#include <Prompt.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CDlgEditMeta::CDlgEditMeta(QWidget *parent)
    : CDlgGen(IDD, parent),
      m_type(new QComboBox(this)),
      m_value(new QComboBox(this)),
      m_content(new QLineEdit(this)),
      m_valueLabel(new QLabel(QStringLiteral("Value:"), this)),
      m_contentLabel(new QLabel(QStringLiteral("Content:"), this))
{
    setWindowTitle(QStringLiteral("Edit Meta-tag"));
    // The order must follow TypeName = 0 and TypeHttpEquiv = 1, because the index itself is stored
    // as m_nType.
    m_type->addItems({QStringLiteral("Name"), QStringLiteral("HTTP-equivalent")});
    m_value->setEditable(true);
    SetDlgItemId(m_type, IdType);
    SetDlgItemId(m_value, IdValue);
    SetDlgItemId(m_content, IdContent);
    SetDlgItemId(m_valueLabel, IdValueLabel);
    SetDlgItemId(m_contentLabel, IdContentLabel);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(m_valueLabel, m_value);
    form->addRow(m_contentLabel, m_content);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgEditMeta::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgEditMeta::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool CDlgEditMeta::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    m_type->setCurrentIndex(m_nType == TypeHttpEquiv ? TypeHttpEquiv : TypeName);
    m_value->setEditText(m_strValue);
    m_content->setText(m_strContent);
    // Called by hand because the connection is made only afterwards. It has to follow setEditText,
    // whose text it carries over into the refilled box.
    OnTypeChanged();
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
    return true;
}

void CDlgEditMeta::OnTypeChanged()
{
    if (m_type->currentIndex() < 0)
        return;
    // clear() also wipes the edit field, so the text is kept here and put back below. A text of
    // "refresh" survives a switch of type, while an empty one becomes "keywords" or "expires".
    const QString typed = m_value->currentText();
    m_value->clear();
    const bool name = m_type->currentIndex() == TypeName;
    if (name)
        m_value->addItems({QStringLiteral("author"), QStringLiteral("copyright"),
                           QStringLiteral("description"), QStringLiteral("keywords"),
                           QStringLiteral("rating"), QStringLiteral("robots")});
    else
        m_value->addItems({QStringLiteral("expires"), QStringLiteral("refresh")});
    if (typed.isEmpty())
        m_value->setCurrentText(name ? QStringLiteral("keywords") : QStringLiteral("expires"));
    else
        m_value->setEditText(typed);
}

void CDlgEditMeta::accept()
{
    const QString value = m_value->currentText();
    const QString content = m_content->text();
    if (value.isEmpty()) {
        ShowFieldMsg(this, IdValue, m_valueLabel->text());
        return;
    }
    if (content.isEmpty()) {
        ShowFieldMsg(this, IdContent, m_contentLabel->text());
        return;
    }
    // The protected check looks at the value alone, whichever type is chosen.
    if (HtmlHeadMeta::IsProtected(value)) {
        Prompt::current().messageBox(
            QStringLiteral("Value '%1' not allowed for %2!").arg(value, m_valueLabel->text()),
            MsgBox::Ok | MsgBox::IconWarning, 0);
        return;
    }
    m_nType = m_type->currentIndex();
    m_strValue = value;
    m_strContent = content;
    CDlgGen::accept();
}
