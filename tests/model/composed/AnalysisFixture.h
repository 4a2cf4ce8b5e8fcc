#pragma once

// The analysis as the user runs it in the composed program: the menu command,
// the answers given to the analyze dialog, and the lines of the output bar.
#include "ComposedApp.h"

#include <CDlgAnalyzeObj.h>
#include <CMainFrame.h>
#include <COutputBarDock.h>

#include <CDictObj.h>
#include <CObj.h>
#include <CProjDoc.h>

#include <DlgItem.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <map>

#include <gtest/gtest.h>

class AnalysisFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts()); }

    // Chooses the scope and sets the check boxes (control id, on), then OK.
    // A scope that is not offered cancels the dialog.
    static ScriptedPrompt::DialogAnswer answer(int scopeId, std::map<int, bool> checks = {})
    {
        return [scopeId, checks](QDialog &dialog) {
            auto *scope = qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, scopeId));
            if (!scope || !scope->isEnabled() || scope->isHidden())
                return int(QDialog::Rejected);
            scope->setChecked(true);
            for (const auto &[id, on] : checks)
                qobject_cast<QCheckBox *>(GetDlgItem(&dialog, id))->setChecked(on);
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            return dialog.result();
        };
    }

    // Runs the analysis from the Extra menu with the dialog answered.
    bool analyze(int scopeId, std::map<int, bool> checks = {})
    {
        m_app.prompt().dialogAnswers = {answer(scopeId, std::move(checks))};
        return m_app.menuCommand(CProjDoc::CmdAnalyze);
    }

    COutputBarDock *dock() const { return m_app.frame()->outputBarDock(); }
    QStringList lines() const
    {
        return dock()->pane()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString lastLine() const
    {
        const QStringList all = lines();
        return all.isEmpty() ? QString() : all.last();
    }
    int countLines(const QString &part) const
    {
        int n = 0;
        for (const QString &line : lines())
            n += line.contains(part) ? 1 : 0;
        return n;
    }

    static CDictObj *findObj(CProjDoc *doc, const QString &name, int typeId = 0)
    {
        for (const auto &obj : doc->GetObjList()) {
            auto *dict = dynamic_cast<CDictObj *>(obj.get());
            if (dict && dict->GetName() == name && (typeId == 0 || dict->typeId() == typeId))
                return dict;
        }
        return nullptr;
    }

    ComposedApp m_app;
};
