#pragma once

// The composed program with projects to exchange data with, and a runner that
// works the export/import dialog and the dialogs of file specifications.

#include "ComposedApp.h"
#include "ScriptedPrompt.h"

#include <CMainFrame.h>
#include <COutputBarDock.h>

#include <CDlgDataSource.h>
#include <CDlgExp.h>
#include <CDlgFileSpecList.h>
#include <CDlgTextFormat.h>
#include <ExchangeState.h>

#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CAtrTypeVal.h>
#include <CDictObj.h>
#include <CIEFileSpec.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ExchangeService.h>
#include <TypeDictionary.h>

#include <CCheckListBoxNot.h>
#include <DlgItem.h>

#include <Variant.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable texts in the failures of these tests.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Marks the attribute of the type importable, as a dictionary may, until the
// returned guard ends.
inline auto ImportableWhileInScope(int32_t atrId, int32_t typeId)
{
    CAtrType *atr = FindAtrTypeById(atrId, FindObjTypeById(typeId));
    const uint32_t flags = atr ? atr->m_bin : 0;
    if (atr)
        atr->m_bin |= CAtrType::FlagImportable;
    return qScopeGuard([atr, flags] {
        if (atr)
            atr->m_bin = flags;
    });
}

class ExchangeTestBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The texts of the unit kinds come from the program's string table.
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
    }
    void TearDown() override { ExchangeState::setCurrentFileSpec(nullptr); }

    CProjDoc *newProject(const QString &name) { return m_app.newProject(name); }
    QString folder() const { return m_app.workFolder(); }
    QString filePath(const QString &name) const { return QDir(folder()).filePath(name); }

    // A new object of a type with its number (and key), in its own transaction.
    static CDictObj *addObject(CProjDoc *doc, int32_t typeId, int32_t number, const QString &name,
                               const QString &key = QString())
    {
        CObjType *type = FindObjTypeById(typeId);
        const int32_t trx = doc->BeginUndoTrx();
        auto *obj = new CDictObj(doc, type, name);
        set(doc, obj, 62, Variant::fromLong(number));
        if (!key.isEmpty())
            set(doc, obj, 63, Variant::fromString(key));
        doc->EndUndoTrx(trx);
        return obj;
    }
    // The project's objects of a type, and the one of a type with a number.
    static int count(const CProjDoc *doc, int32_t typeId)
    {
        int n = 0;
        for (const auto &obj : doc->GetObjList())
            n += obj->typeId() == typeId ? 1 : 0;
        return n;
    }
    static CDictObj *byNumber(const CProjDoc *doc, int32_t typeId, int32_t number)
    {
        for (const auto &obj : doc->GetObjList()) {
            auto *dict = dynamic_cast<CDictObj *>(obj.get());
            if (dict && obj->typeId() == typeId && dict->m_number == number)
                return dict;
        }
        return nullptr;
    }
    static void set(CProjDoc *doc, CObj *obj, int32_t atrId, const Variant &value)
    {
        obj->SetAtrValue(CObj::SetUndo, doc, FindAtrTypeById(atrId, obj->type()), value);
    }

    static CIEFileSpec *specNamed(const QString &name)
    {
        for (const auto &spec : TypeDictionary::current().FileSpecList) {
            if (spec->m_name == name)
                return spec.get();
        }
        return nullptr;
    }
    // A specification of the test's own, kept in the dictionary's list.
    static CIEFileSpec *addSpec(const QString &name, int32_t typeId, bool variable = true)
    {
        auto spec = std::make_unique<CIEFileSpec>();
        spec->m_name = name;
        spec->m_objType.set(FindObjTypeById(typeId));
        spec->m_columnWidth = variable ? CIEFileSpec::VariableWidth : CIEFileSpec::FixedWidth;
        CIEFileSpec *added = spec.get();
        TypeDictionary::current().FileSpecList.push_back(std::move(spec));
        return added;
    }
    static void addColumn(CIEFileSpec *spec, int32_t atrId, int conversion = 0, int form = 0)
    {
        CIEFileCol col;
        col.m_attr.set(FindAtrTypeById(atrId, spec->m_objType.get()));
        col.m_name = col.m_attr.get() ? col.m_attr.get()->m_code : QString();
        col.m_maxLength = 254;
        col.m_stringConv = conversion;
        col.m_codeConv = form;
        col.m_resultConv = -1;
        spec->m_columns.push_back(col);
    }

    QString pane() { return m_app.frame()->outputBarDock()->pane()->toPlainText(); }
    static QStringList fileLines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // What the runner does with the export/import dialog before OK; return
    // false to leave the dialog without OK.
    using DialogStep = std::function<bool(CDlgExp &dialog)>;

    // A runner that chooses "Own file specification", the folder and file of
    // the direction and (through the list dialog) the named specification,
    // then runs the step and gives OK.
    ScriptedPrompt::DialogAnswer textFileRunner(const QString &file, const QString &specName,
                                                DialogStep step = {})
    {
        return [this, file, specName, step](QDialog &dialog) -> int {
            if (auto *list = qobject_cast<CDlgFileSpecList *>(&dialog)) {
                const QList<QListWidgetItem *> found =
                    list->list()->findItems(specName, Qt::MatchExactly);
                if (found.isEmpty())
                    return int(QDialog::Rejected);
                list->list()->setCurrentItem(found.first());
                list->OnOK();
                return list->result();
            }
            auto *exchange = qobject_cast<CDlgExp *>(&dialog);
            if (!exchange)
                return int(QDialog::Rejected);
            chooseTextFile(*exchange, file);
            if (!specName.isEmpty())
                exchange->OnFileSpec();
            if (step && !step(*exchange))
                return exchange->result();
            exchange->OnOK();
            return exchange->result();
        };
    }
    // "Own file specification" with the test's folder and the file.
    void chooseTextFile(CDlgExp &dialog, const QString &file)
    {
        dialog.OnFormatChange(
            dialog.formatBox()->findText(QStringLiteral("Own file specification")));
        edit(dialog, CDlgExp::IdP1Edit)->setText(folder());
        edit(dialog, CDlgExp::IdP2Edit)->setText(file);
    }
    static QLineEdit *edit(CDlgExp &dialog, int id)
    {
        return qobject_cast<QLineEdit *>(GetDlgItem(&dialog, id));
    }

    // Answers the export/import dialog: "ODBC", the database chosen through
    // Browse (when a file is given; else the current connection stays) as the
    // SQLite file, or with a connection string as that ODBC connection, the
    // step, then OK.
    static ScriptedPrompt::DialogAnswer odbcRunner(const QString &file, const QString &connect,
                                                   DialogStep step = {})
    {
        return [file, connect, step](QDialog &dialog) -> int {
            if (auto *source = qobject_cast<CDlgDataSource *>(&dialog)) {
                const bool odbc = !connect.isEmpty();
                source
                    ->findChild<QRadioButton *>(odbc ? QStringLiteral("odbc")
                                                     : QStringLiteral("sqlite"))
                    ->setChecked(true);
                source->findChild<QLineEdit *>(QStringLiteral("file"))->setText(file);
                source->findChild<QLineEdit *>(QStringLiteral("connect"))->setText(connect);
                return int(QDialog::Accepted);
            }
            auto *exchange = qobject_cast<CDlgExp *>(&dialog);
            if (!exchange)
                return int(QDialog::Rejected);
            exchange->OnFormatChange(exchange->formatBox()->findText(QStringLiteral("ODBC")));
            if (!file.isEmpty())
                exchange->OnBrowseLocation();
            if (step && !step(*exchange))
                return exchange->result();
            exchange->OnOK();
            return exchange->result();
        };
    }
    // An import step that checks only the types given, by their names.
    static DialogStep importTypes(const QStringList &names)
    {
        return [names](CDlgExp &dialog) {
            auto *list = qobject_cast<CCheckListBoxNot *>(GetDlgItem(&dialog, CDlgExp::IdTypes));
            for (int row = 0; list && row < list->count(); ++row)
                list->SetCheck(row, names.contains(list->item(row)->text()));
            return true;
        };
    }

    // The project's Import (33158) or Export (33159) as its command runs it,
    // with the selected object of an export; the answer answers its dialogs.
    int exchange(CProjDoc *doc, int command, CObj *selected, ScriptedPrompt::DialogAnswer answer)
    {
        m_app.prompt().dialogs = std::move(answer);
        const int result = ExchangeService::current()->RunExportImport(doc, command, selected);
        m_app.prompt().dialogs = {};
        return result;
    }
    // The same, counting how often it let the program's events run (asking
    // the output bar for Stop does).
    int exchangeCountingEventRuns(CProjDoc *doc, int command, ScriptedPrompt::DialogAnswer answer,
                                  int *eventRuns)
    {
        COutputBarDock *dock = m_app.frame()->outputBarDock();
        dock->setPump([this, eventRuns] {
            ++*eventRuns;
            return m_app.frame()->PumpMessages();
        });
        const auto restore = qScopeGuard(
            [this, dock] { dock->setPump([this] { return m_app.frame()->PumpMessages(); }); });
        return exchange(doc, command, nullptr, std::move(answer));
    }
    // The same through the program's menu (the active project's command).
    bool menuCommand(int command, ScriptedPrompt::DialogAnswer answer)
    {
        m_app.prompt().dialogs = std::move(answer);
        const bool ran = m_app.menuCommand(command);
        m_app.prompt().dialogs = {};
        return ran;
    }

    ComposedApp m_app;
    ScriptedPrompt &m_prompt = m_app.prompt();
};
