/*
 * Shows one line of text beside a button that sends the Edit HTML command to the view. The line
 * starts as noProperties() and is replaced through setInfo(). The page changes nothing in the
 * document itself, as its load() and write() have empty bodies.
 */
#include "CHtmlPPEmpty.h"

#include "CHtmlEditViewZun2.h"

#include <DlgItem.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The number under which the view must have a handler; without one the button does nothing.
enum : int {
    CmdEditHtml = 33301
};
} // namespace

CHtmlPPEmpty::CHtmlPPEmpty(QWidget *parent) : HtmlPalettePage(IDD, parent)
{
    m_info = new QLabel(noProperties(), this);
    SetDlgItemId(m_info, IdInfo);
    QPushButton *editHtml = MakeDlgButton(QStringLiteral("Edit HTML"), IdEditHtml, this);
    connect(editHtml, &QPushButton::clicked, this, &CHtmlPPEmpty::OnBEditHtml);
    auto *row = new QHBoxLayout;
    // The stretch gives the spare width to the text, so the button keeps its size.
    row->addWidget(m_info, 1);
    row->addWidget(editHtml);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();
}

QString CHtmlPPEmpty::caption() const
{
    return captionText(8250, "No properties available");
}

QString CHtmlPPEmpty::noProperties()
{
    return QStringLiteral("No properties to display");
}

void CHtmlPPEmpty::setInfo(const QString &text)
{
    m_info->setText(text);
}

QString CHtmlPPEmpty::info() const
{
    return m_info->text();
}

void CHtmlPPEmpty::OnBEditHtml()
{
    // The view's own command, as its menu sends it.
    if (CHtmlEditViewZun2 *editor = view(); editor && editor->hasCommandHandler(CmdEditHtml))
        editor->dispatchCommand(CmdEditHtml);
}
