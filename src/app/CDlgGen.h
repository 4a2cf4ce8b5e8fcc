#pragma once

#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;

// The base of every dialog of the program: it knows its template id, and its
// Help button (control 1127) and F1 open the help page of that id.
//
// Dialogs run through DoModal, which initialises them once (OnInitDialog) and
// then runs them through the prompt in force, so that a test's scripted
// prompt can work a dialog's controls and answer it instead of a person.
class CDlgGen : public QDialog
{
    Q_OBJECT

public:
    enum : int {
        IdHelp = 1127,
        HelpCommand = 3
    };

    CDlgGen(int templateId, QWidget *parent = nullptr);

    int templateId() const { return m_templateId; }

    // Initialises the dialog (once) and runs it modally; answers
    // QDialog::Accepted or QDialog::Rejected, or what the prompt answers.
    int DoModal();
    // Initialises the dialog when it has not been; for modeless use.
    void ensureInitialized();

    // Adds a "&Help" button with id 1127 to a button box.
    QAbstractButton *addHelpButton(QDialogButtonBox *box);

    // The help of this dialog: the application's help for the template id.
    void OnHelp();

    // Where nobody can answer (another program called): whether the dialog
    // can finish on what it proposes, and doing so, as its OK does; true
    // when it accepted. The base needs a person.
    virtual bool finishesUnattended() const { return false; }
    virtual bool FinishUnattended() { return false; }

    // Runs any dialog, ours or Qt's own, through the prompt in force, so
    // that no modal loop of the program escapes the tests' control.
    static int runModal(QDialog &dialog);

protected:
    // Called once before the dialog is first shown: fills controls. The base
    // connects the Help button. Answers true.
    virtual bool OnInitDialog();
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_templateId;
    bool m_initialized = false;
};
