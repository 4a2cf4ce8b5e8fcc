#pragma once

// A project with one site on disk, and the analysis of its pages as the user
// runs it: the Extra menu's command, the dialog answered, the findings read
// back from the project's check messages and the output bar.
#include "ExchangeTestSupport.h"

#include <CDlgAnalyzeHtml.h>

#include <ObjectXml.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <CScrREdit.h>

#include <map>
#include <tuple>
#include <vector>

class SiteFixture : public ExchangeTestBase
{
protected:
    // number, page (relative to the site's root) and element of a finding.
    using Finding = std::tuple<int, QString, QString>;

    // A new project with the site "Intranet" at <work>/<siteFolder> (not yet
    // made).
    void makeProject(const QString &siteFolder = QStringLiteral("site"))
    {
        m_doc = newProject(QStringLiteral("Pages"));
        ASSERT_NE(m_doc, nullptr);
        m_root = QDir(folder()).filePath(siteFolder);
        ASSERT_TRUE(QDir().mkpath(m_root));
        m_site = addObject(m_doc, 142, 90, QStringLiteral("Intranet"));
        set(m_doc, m_site, 1106, Variant::fromString(m_root));
    }

    // Writes a page below the site's root; with a time, the file's
    // modification time is set to it.
    void write(const QString &relative, const QString &text,
               const QDateTime &time = QDateTime()) const
    {
        const QString path = QDir(m_root).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.flush();
        if (time.isValid())
            file.setFileTime(time, QFileDevice::FileModificationTime);
    }
    QString read(const QString &relative) const
    {
        QFile file(QDir(m_root).filePath(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Extra > HTML Documents... with the check boxes set (control id, on) and
    // more done to the dialog before OK.
    bool analyze(std::map<int, bool> checks = {}, std::function<void(CDlgAnalyzeHtml &)> more = {})
    {
        m_app.prompt().dialogAnswers = {[checks, more](QDialog &dialog) {
            auto *analyzeHtml = dynamic_cast<CDlgAnalyzeHtml *>(&dialog);
            if (!analyzeHtml)
                return int(QDialog::Rejected);
            QComboBox *sites = analyzeHtml->siteCombo();
            sites->setCurrentIndex(sites->findText(QStringLiteral("Intranet")));
            for (const auto &[id, on] : checks)
                qobject_cast<QCheckBox *>(GetDlgItem(&dialog, id))->setChecked(on);
            if (more)
                more(*analyzeHtml);
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            return dialog.result();
        }};
        return m_app.menuCommand(CProjDoc::CmdHtmlDocuments);
    }

    std::vector<Finding> findings() const
    {
        std::vector<Finding> result;
        for (const auto &msg : m_doc->checkMessages())
            result.emplace_back(msg->msgNr, QDir(m_root).relativeFilePath(msg->text1), msg->text2);
        std::sort(result.begin(), result.end());
        return result;
    }

    COutputBarDock *dock() const { return m_app.frame()->outputBarDock(); }
    QStringList lines() const
    {
        return dock()->pane()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The 1-based number of the first pane line that contains the text (0: none).
    int lineOf(const QString &part) const
    {
        const CScrREdit *pane = dock()->pane();
        for (int line = 1; line <= pane->lineCount(); ++line)
            if (pane->lineText(line).contains(part))
                return line;
        return 0;
    }

    CProjDoc *m_doc = nullptr;
    CDictObj *m_site = nullptr;
    QString m_root;
};
