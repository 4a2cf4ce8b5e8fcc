#pragma once

#include <CDlgGen.h>

#include <QString>

class QLineEdit;
class QToolButton;

// "Extract data": asks where a shipped cabinet is and into which folder to
// unpack it. OK checks both and, when the folder already holds entries, asks
// whether files of the same name may be overwritten.
class CDlgExtract : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 230,
        IdSource = 1000,
        IdDestination = 1001,
        IdBrowseCabinet = 1444,
        IdBrowseFolder = 1445,
    };

    explicit CDlgExtract(QWidget *parent = nullptr);
    ~CDlgExtract() override;

    QString m_source;      // the cabinet
    QString m_destination; // the folder

    // Shows the fields in the controls (saveAndValidate false), or takes the
    // controls into the fields and checks them (true): false after a message
    // box, with the focus on the control at fault.
    bool DoDataExchange(bool saveAndValidate);
    // The checks, then the question when the folder holds any entry whose name
    // does not begin with "."; No keeps the dialog open.
    bool CheckInput();
    void OnOK();
    void OnBrowseCabinet();
    void OnBrowseFolder();

    QLineEdit *sourceEdit() const { return m_sourceEdit; }
    QLineEdit *destinationEdit() const { return m_destinationEdit; }

protected:
    bool OnInitDialog() override;

private:
    QLineEdit *m_sourceEdit;
    QLineEdit *m_destinationEdit;
    QToolButton *m_browseCabinet;
    QToolButton *m_browseFolder;
};
