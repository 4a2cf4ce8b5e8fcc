/*
 * Lays out a small information box around one version line. versionLine makes the text from a
 * version number, and setVersionLine both keeps it and shows it. OnInitDialog writes the kept text
 * into the field again when the dialog starts, so a text put straight into the field would be lost
 * there. versionLineText reads the field, not the kept copy.
 */
#include "CDlgAbout.h"

#include <DlgItem.h>
#include <FileUtil.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

CDlgAbout::CDlgAbout(QWidget *parent) : CDlgGen(IdTemplate, parent)
{
    setWindowTitle(QStringLiteral("Info"));
    auto *layout = new QVBoxLayout(this);

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    // An application without a window icon gets the style's computer icon, so the label still has
    // a picture.
    const QIcon appIcon = QApplication::windowIcon().isNull()
                              ? style()->standardIcon(QStyle::SP_ComputerIcon)
                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(32, 32));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(QStringLiteral("Kalvenorium"), this);
    texts->addWidget(name);
    m_version = new QLineEdit(this);
    SetDlgItemId(m_version, IdVersion);
    // A read-only line edit without a frame looks like a label, yet its text can be selected and
    // copied.
    m_version->setReadOnly(true);
    m_version->setFrame(false);
    texts->addWidget(m_version);
    head->addLayout(texts, 1);
    layout->addLayout(head);

    auto *warning = new QGroupBox(QStringLiteral("Warning"), this);
    auto *warningLayout = new QVBoxLayout(warning);
    auto *notice = new QLabel(
        QStringLiteral("This program is protected by copyright law. Copying or distributing "
                       "it, or any part of it, without permission may result in civil and "
                       "criminal penalties."),
        warning);
    notice->setWordWrap(true);
    warningLayout->addWidget(notice);
    layout->addWidget(warning);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString CDlgAbout::versionLine(int32_t version)
{
    return QStringLiteral("Version ") + VersionToString(version);
}

void CDlgAbout::setVersionLine(const QString &line)
{
    m_versionLine = line;
    m_version->setText(line);
}

QString CDlgAbout::versionLineText() const
{
    return m_version->text();
}

bool CDlgAbout::OnInitDialog()
{
    // Without an earlier setVersionLine the kept text is empty, and so is the field.
    m_version->setText(m_versionLine);
    return CDlgGen::OnInitDialog();
}
