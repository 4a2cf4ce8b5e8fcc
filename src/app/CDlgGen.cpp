/*
 * Ties a dialog to its template id and leads both DoModal and showEvent through ensureInitialized,
 * so OnInitDialog runs once whichever comes first. The button and F1 both end in OnHelp. The Help
 * button must exist with its id before the base OnInitDialog runs, which looks it up to connect
 * it.
 */
#include "CDlgGen.h"

#include "AppHelp.h"
#include "DialogFit.h"
#include "DlgItem.h"

#include <Prompt.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

CDlgGen::CDlgGen(int templateId, QWidget *parent) : QDialog(parent), m_templateId(templateId)
{
    setProperty("templateId", templateId);
}

int CDlgGen::DoModal()
{
    // Comes before the prompt gets the dialog, which may work the controls without showing it.
    ensureInitialized();
    return runModal(*this);
}

int CDlgGen::runModal(QDialog &dialog)
{
    return Prompt::current().runDialog(dialog);
}

void CDlgGen::ensureInitialized()
{
    if (m_initialized)
        return;
    // Set before the virtual call, so an OnInitDialog that leads back here does not start a second
    // time.
    m_initialized = true;
    OnInitDialog();
}

QAbstractButton *CDlgGen::addHelpButton(QDialogButtonBox *box)
{
    QPushButton *button = box->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    SetDlgItemId(button, IdHelp);
    return button;
}

void CDlgGen::OnHelp()
{
    AppHelp::WinHelp(uint32_t(m_templateId), HelpCommand);
}

bool CDlgGen::OnInitDialog()
{
    // A Help button of a button box has the help role: it does not close the dialog.
    if (auto *help = qobject_cast<QAbstractButton *>(GetDlgItem(this, IdHelp)))
        connect(help, &QAbstractButton::clicked, this, [this] { OnHelp(); });
    return true;
}

void CDlgGen::showEvent(QShowEvent *event)
{
    ensureInitialized();
    // Lists and text boxes filled at initialisation can be read whole.
    WidenToContents(this);
    QDialog::showEvent(event);
}

void CDlgGen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
