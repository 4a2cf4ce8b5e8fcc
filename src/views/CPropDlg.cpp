/*
 * Hosts one CPropPage per kind of type in a tab widget and shares a single reset button among
 * them. The active page's grid tells through a callback whether a reset is possible, and a click
 * goes back to that page. Open editors are ended on a page change and before OK closes the dialog.
 */
#include "CPropDlg.h"

#include "CListCtrlEx.h"
#include "CPropPage.h"

#include "AppHelp.h"

#include "Prompt.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPropDlg::CPropDlg(const CObjType *current, QWidget *parent)
    : QDialog(parent), m_sheet(new QTabWidget(this)), m_reset(new QPushButton(this))
{
    setWindowTitle(QStringLiteral("Type Properties and Defaults"));
    m_sheet->setObjectName(QStringLiteral("Props"));
    m_reset->setText(QStringLiteral("Reset Default"));
    m_reset->setObjectName(QString::number(ResetDefaultId));
    m_reset->setEnabled(false);
    // Without a current type this is the Application page.
    const int first = CPropPage::pageFor(current);
    for (int caption :
         {CPropPage::Application, CPropPage::Project, CPropPage::Diagram, CPropPage::Objects,
          CPropPage::Relations, CPropPage::ObjectLayout, CPropPage::RelationLayout}) {
        auto *page = new CPropPage(caption, current, m_sheet);
        // Installed after the page has filled its grid in the constructor, so that first fill does
        // not reach the button.
        page->setResetCallback([this](bool allowed) { m_reset->setEnabled(allowed); });
        m_sheet->addTab(page, CPropPage::captionText(caption));
        m_pages.push_back(page);
        if (caption == first)
            m_sheet->setCurrentWidget(page);
    }
    // The other pages' editors end as a page becomes active.
    connect(m_sheet, &QTabWidget::currentChanged, this, [this] {
        for (CPropPage *page : m_pages) {
            if (page != activePage())
                page->grid()->EndEditIfAny();
        }
        // Clears the state left by the previous page; the new page's grid can enable the button
        // again.
        m_reset->setEnabled(false);
        if (CPropPage *page = activePage())
            page->OnSetActive();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (CPropPage *page = activePage())
            page->ResetDefault();
    });

    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->addButton(m_reset, QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { AppHelp::WinHelp(TemplateId, AppHelp::Index); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_sheet, 1);
    layout->addWidget(buttons);
    resize(560, 480);
}

int CPropDlg::Run(const CObjType *current, QWidget *parent)
{
    CPropDlg dialog(current, parent);
    return Prompt::current().runDialog(dialog);
}

CPropPage *CPropDlg::activePage() const
{
    return qobject_cast<CPropPage *>(m_sheet->currentWidget());
}

void CPropDlg::accept()
{
    // Hidden pages are covered too, and editing ends while the grids still exist.
    for (CPropPage *page : m_pages)
        page->grid()->EndEditIfAny();
    QDialog::accept();
}
