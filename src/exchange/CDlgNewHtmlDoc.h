#pragma once

#include <CDlgGen.h>

#include <QString>

class CDictObj;
class CProjDoc;
class QComboBox;
class QLineEdit;
class QPushButton;

// "New HTML document": a new page in a folder of a site (or of the program's
// template folder), empty or copied from a basis: a page template of the
// template folder or any HTML file. On OK the page exists and carries the
// program's generator line; documentPath() names it and site() the site
// that holds it (none in the template folder). A page that could not be
// made keeps the dialog open with the reason.
class CDlgNewHtmlDoc : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1546,
        IdDocument = 1001,
        IdBrowseDocument = 1002,
        IdBasis = 1003,
        IdBrowseBasis = 1004
    };

    // proposedName given (a name or a full path): the edit is fixed. obj:
    // the object the page is for (picks the basis), may be null.
    CDlgNewHtmlDoc(CProjDoc *doc, const QString &root, const QString &relative,
                   const QString &proposedName, CDictObj *obj,
                   const QString &templatePrefix = QStringLiteral("d"), QWidget *parent = nullptr);

    QString documentPath() const { return m_document; }
    CDictObj *site() const { return m_site; }

    // "Doc<n>.htm" with the smallest n from 1 to 100 that is free in the
    // folder (the last one tried when all are taken).
    static QString ProposedName(const QString &folder);

    void OnOK();
    void OnBrowseDocument();
    void OnBrowseBasis();

    QLineEdit *documentEdit() const { return m_edit; }
    QComboBox *basisCombo() const { return m_basis; }

protected:
    bool OnInitDialog() override;

private:
    bool createPage(const QString &basis);
    // The page made from the basis for the dialog's object by the site's
    // export; false when there is no object, no site or the export failed.
    bool generatePage(const QString &basis, const QString &target);

    CProjDoc *m_doc;
    QString m_folder;
    QString m_proposed;
    CDictObj *m_obj; // not owned
    QString m_prefix;
    QString m_document;
    CDictObj *m_site = nullptr;
    QLineEdit *m_edit;
    QPushButton *m_browseDocument;
    QComboBox *m_basis;
};
