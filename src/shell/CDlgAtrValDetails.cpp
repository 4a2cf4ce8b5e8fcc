/*
 * Shows one attribute value in read-only fields and lets the user change a single flag of it. The
 * constructor does all the loading, so there is no OnInitDialog here. accept writes the flag into
 * the value and closes; Cancel leaves the value alone.
 */
#include "CDlgAtrValDetails.h"

#include <CAtrTypeVal.h>

#include <DlgItem.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Makes a field the user can read and copy from but not edit.
QLineEdit *shownField(const QString &text, int id, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    SetDlgItemId(field, id);
    field->setReadOnly(true);
    return field;
}
} // namespace

// value is read right here and written in accept, so it must not be null and must outlive the
// dialog.
CDlgAtrValDetails::CDlgAtrValDetails(CAtrTypeVal *value, QWidget *parent)
    : CDlgGen(IDD, parent), m_value(value), m_show(new QCheckBox(this))
{
    QString title = QStringLiteral("Attribute value details");
    if (value->m_bin & CAtrTypeVal::FlagUserDefined)
        title += QStringLiteral(" (User Defined)");
    setWindowTitle(title);
    SetDlgItemId(m_show, IdShowInLists);
    m_show->setText(QStringLiteral("Show in lists to user?"));
    m_show->setChecked(value->m_bin & CAtrTypeVal::FlagShowInLists);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Internal Value"),
                 shownField(QString::number(value->m_numValInt), IdInternal, this));
    // A string id of 0 stands for no text: the field stays empty and the text isn't looked up. The
    // description below follows the same rule.
    form->addRow(
        QStringLiteral("External Value"),
        shownField(value->m_strIdValInt ? value->valueText() : QString(), IdExternal, this));
    form->addRow(
        QStringLiteral("External Description"),
        shownField(value->m_strIdDescExt ? value->descText() : QString(), IdDescription, this));
    form->addRow(QString(), m_show);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAtrValDetails::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CDlgAtrValDetails::accept()
{
    // Sets or clears just this bit, so the user-defined flag and the others in m_bin survive.
    if (m_show->isChecked())
        m_value->m_bin |= CAtrTypeVal::FlagShowInLists;
    else
        m_value->m_bin &= ~uint32_t(CAtrTypeVal::FlagShowInLists);
    QDialog::accept();
}
