#pragma once

#include <QDialog>

#include <vector>

class CObjType;
class CPropPage;
class QPushButton;
class QTabWidget;

// "Type Properties and Defaults": one page per kind of type (application,
// project, diagram, objects, relations, object layout, relation layout),
// opened on the page of the type the user works with.
class CPropDlg : public QDialog
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 143,
        ResetDefaultId = 1404
    };

    // `current`: the type of the element the user works with, or none.
    explicit CPropDlg(const CObjType *current, QWidget *parent = nullptr);

    // Runs the dialog modally for the type.
    static int Run(const CObjType *current, QWidget *parent);

    QTabWidget *sheet() const { return m_sheet; }
    const std::vector<CPropPage *> &pages() const { return m_pages; }
    QPushButton *resetButton() const { return m_reset; }
    CPropPage *activePage() const;

    void accept() override;

private:
    QTabWidget *m_sheet;
    std::vector<CPropPage *> m_pages; // owned: children of the sheet
    QPushButton *m_reset;
};
