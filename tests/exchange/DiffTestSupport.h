#pragma once
// Two projects built from readable sources (the demo builder's statements),
// the import parameters between them, and a plain description of a
// project's contents to compare a project before and after.
#include "DemoBuilder.h"
#include "ImportParams.h"

#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDlgDelete.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "EditService.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "COutputBar.h"

#include "ScriptedPrompt.h"
#include "ShippedDictionary.h"

#include <QAbstractItemModel>
#include <QStringList>

#include "TestClasses.h"

#include <gtest/gtest.h>

#include <memory>

namespace DiffTest {

// An organisation of two units and a position with a unit hierarchy, drawn
// on an organisation chart.
inline const char *const BaseSource = R"(
project "P"
object board OUN "Board" NUMBER "1"
object sales OUN "Sales" NUMBER "2"
object director POS "Director" NUMBER "1"
relation uh UHI board sales
diagram chart OCH "Chart" root board
symbol sBoard chart S14 board 3100 -100 1400 900
symbol sSales chart S14 sales 850 -1700 1300 900
line l1 chart S17 uh sBoard sSales
)";

// The output bar's pane as a list of lines; pumping answers "stop" once
// it has pumped stopAfter times (never while stopAfter is negative).
class RecordingBarHost : public OutputBarHost
{
public:
    int paneLineCount() const override { return int(lines.size()); }
    // The bar hands over the lines it held back together.
    void appendToPane(const QString &text, int) override
    {
        QStringList given = text.split(QStringLiteral("\r\n"));
        if (given.last().isEmpty())
            given.removeLast();
        lines << given;
    }
    void clearPane() override { lines.clear(); }
    void showBar() override {}
    void focusBar() override {}
    void captionChanged(const QString &) override {}
    bool pumpMessages() override { return stopAfter < 0 || pumps++ < stopAfter; }

    QStringList lines;
    int stopAfter = -1;
    int pumps = 0;
};

// A source that differs from the base in every way: a changed attribute, a
// moved symbol, a new unit with its relations and a new chart of its own.
inline const char *const RichSourceExtra = R"(
object admin OUN "Admin" NUMBER "3"
relation uh2 UHI board admin
relation m MGT director board
diagram chart2 OCH "Second" root admin
symbol s2b chart2 S14 board 3100 -100 1400 900
symbol s2a chart2 S14 admin 850 -1700 1300 900
line l2 chart2 S17 uh2 s2b s2a
)";

// The base as the project of that name.
inline QString baseNamed(const QString &name)
{
    return QString::fromLatin1(BaseSource)
        .replace(QStringLiteral("project \"P\""), QStringLiteral("project \"%1\"").arg(name));
}

inline QString richSource(const QString &name)
{
    QString text = baseNamed(name);
    text.replace(QStringLiteral("\"Sales\" NUMBER \"2\""),
                 QStringLiteral("\"Sales\" NUMBER \"2\" SHORT_DESC \"Shop\""));
    text.replace(QStringLiteral("sales 850 -1700"), QStringLiteral("sales 900 -1700"));
    return text + QLatin1String(RichSourceExtra);
}

// The texts of the rows as the view shows them, cells joined by "|".
inline QStringList shownRows(const QAbstractItemModel *model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->data(model->index(row, column), Qt::DisplayRole).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The program's delete confirmation without the views above: the dialog
// itself, answered by the scripted prompt.
class DeleteDialogService : public EditService
{
public:
    int runDeleteDialog(CProjDoc *doc, DeleteRequest &request) override
    {
        ++dialogs;
        CDlgDelete dialog(doc, request);
        return dialog.run();
    }
    bool listFind(CProjDoc *) override { return false; }
    bool hasListView(const CProjDoc *) override { return false; }
    std::vector<CObj *> listViewRows(const CProjDoc *) override { return {}; }
    void forgetDocument(CProjDoc *) override {}

    int dialogs = 0;
};

// Answers the delete confirmation with OK or Cancel.
inline auto deleteAnswer(bool ok)
{
    return [ok](QDialog &dialog) {
        EXPECT_NE(dynamic_cast<CDlgDelete *>(&dialog), nullptr);
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    };
}

class Projects
{
public:
    Projects()
    {
        TestClasses::registerAll();
        ModelState::reset();
        QString error;
        m_scope = ShippedDictionary::install(&error);
        EXPECT_NE(m_scope, nullptr) << error.toStdString();
        m_bar.setHost(&bar);
        COutputBar::install(&m_bar);
        EditService::install(&edit);
    }
    ~Projects()
    {
        EditService::install(nullptr);
        COutputBar::install(nullptr);
        source.reset();
        target.reset();
        ModelState::reset();
    }

    // Builds both projects; false (with a test failure) when a source is refused.
    bool build(const QString &sourceText, const QString &targetText)
    {
        source = makeProject(sourceText, QStringLiteral("Source"));
        target = makeProject(targetText, QStringLiteral("Target"));
        params.source = source.get();
        params.target = target.get();
        params.types.clear();
        for (const auto &type : TypeDictionary::current().ObjTypeList) {
            if (IsImportOfferedType(type.get()))
                params.types.push_back(type.get());
        }
        return source && target;
    }

    static CDictObj *find(CProjDoc *doc, const QString &name)
    {
        for (const auto &obj : doc->GetObjList()) {
            auto *dictObj = dynamic_cast<CDictObj *>(obj.get());
            if (dictObj && !obj->isKindOf(CDictRel::staticClass()) && dictObj->m_name == name)
                return dictObj;
        }
        return nullptr;
    }

    // One line per object: its class, type, name, number and key, the ends
    // of a relation, the element, rectangle and points of a symbol; in
    // document order, with ids left out (they only number).
    static QStringList describe(const CProjDoc *doc)
    {
        const auto nameOf = [](const CObj *obj) {
            const auto *d = dynamic_cast<const CDictObj *>(obj);
            return d ? QStringLiteral("%1#%2").arg(d->m_name).arg(d->m_number)
                     : QStringLiteral("-");
        };
        QStringList lines;
        for (const auto &obj : doc->GetObjList()) {
            QString line = QString::fromLatin1(obj->runtimeClass()->className) + QLatin1Char(' ')
                           + QString::number(obj->typeId()) + QLatin1Char(' ') + nameOf(obj.get());
            if (const auto *d = dynamic_cast<const CDictObj *>(obj.get()))
                line += QStringLiteral(" key=%1 desc=%2 flags=%3")
                            .arg(d->key(), d->seldomText(CDictObj::Text61))
                            .arg(d->m_dictFlags);
            if (const auto *rel = dynamic_cast<const CDictRel *>(obj.get()))
                line += QStringLiteral(" %1->%2").arg(nameOf(rel->m_source), nameOf(rel->m_target));
            if (const auto *symbol = dynamic_cast<const CDiagRel *>(obj.get())) {
                const Rect &r = symbol->m_rect;
                line += QStringLiteral(" shows %1 at %2,%3,%4,%5")
                            .arg(nameOf(symbol->GetShownElement()))
                            .arg(r.left)
                            .arg(r.top)
                            .arg(r.right)
                            .arg(r.bottom);
            }
            if (const auto *l = dynamic_cast<const CDiagRelLine *>(obj.get())) {
                for (const Point &p : l->polyline().points())
                    line += QStringLiteral(" (%1,%2)").arg(p.x).arg(p.y);
            }
            lines << line;
        }
        return lines;
    }

    std::unique_ptr<CProjDoc> source;
    std::unique_ptr<CProjDoc> target;
    ImportParams params;
    RecordingBarHost bar;
    COutputBar m_bar;
    ScriptedPrompt prompt;
    DeleteDialogService edit;

private:
    static std::unique_ptr<CProjDoc> makeProject(const QString &text, const QString &name)
    {
        auto doc = std::make_unique<CProjDoc>();
        doc->setAutoDelete(false);
        doc->OnNewDocument();
        DemoBuilder builder(doc.get());
        QString error;
        QString withName = text;
        withName.replace(QStringLiteral("project \"P\""),
                         QStringLiteral("project \"%1\"").arg(name));
        if (!builder.build(withName, &error)) {
            ADD_FAILURE() << name.toStdString() << ": " << error.toStdString();
            return nullptr;
        }
        doc->ClearUndo();
        return doc;
    }

    std::unique_ptr<TypeDictionaryScope> m_scope;
};

} // namespace DiffTest
