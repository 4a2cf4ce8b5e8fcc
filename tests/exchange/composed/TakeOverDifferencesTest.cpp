// Taking another project's differences over, as a user does it in the
// composed program: two copies of the demonstration project, the source
// edited through the program's own operations; compared from the menu;
// executed from the difference view; compared again, saved, reopened and
// undone. What the target holds is checked by the objects' keys, apart from
// the program's own comparison.
#include "ComposedApp.h"
#include "ScriptedPrompt.h"
#include "TestPaths.h"

#include "../DiffTestSupport.h"
#include "SavedProjectDump.h"

#include <CDiffVw.h>
#include <CDlgImpParam.h>
#include <DiffBuilder.h>
#include <DiffRunState.h>
#include <ExchangeColumn.h>
#include <ProjectExchange.h>

#include <ProjectGenerator.h>

#include <CZunApp.h>

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagRelLine.h>
#include <CDiagVw.h>
#include <CMatObj.h>
#include <CMatVw.h>

#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CDictVwObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <DictElementLookup.h>
#include <ProjectServices.h>

#include <ChildFrame.h>
#include <CommandId.h>
#include <VarConv.h>
#include <Variant.h>

#include <QCheckBox>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

class TakeOverDifferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts()); }

    // Two copies of the demo, each in a folder of its own; the source is
    // opened first, so that the parameters dialog offers it as the source.
    bool openPair()
    {
        for (const QString &place : {QStringLiteral("source"), QStringLiteral("target")}) {
            const QString folder = m_app.workFolder() + QLatin1Char('/') + place;
            if (!QDir().mkpath(folder)
                || QProcess::execute(QStringLiteral("cp"),
                                     {QStringLiteral("-r"),
                                      TestPaths::homeDir() + QStringLiteral("/DemoComp"), folder})
                       != 0)
                return false;
            CProjDoc *doc = m_app.open(folder + QStringLiteral("/DemoComp/DemoComp.prj"));
            (place == QLatin1String("source") ? m_src : m_tgt) = doc;
        }
        return m_src && m_tgt;
    }

    static CDictObj *named(CProjDoc *doc, const QString &name)
    {
        for (const auto &obj : doc->GetObjList()) {
            auto *d = dynamic_cast<CDictObj *>(obj.get());
            if (d && d->m_name == name)
                return d;
        }
        ADD_FAILURE() << "no object " << qPrintable(name);
        return nullptr;
    }
    static CDictRel *relation(const CDictObj *from, const CDictObj *to)
    {
        for (CDictRel *rel : from ? from->m_outgoing : CompactList<CDictRel *>()) {
            if (rel->m_target == to)
                return rel;
        }
        ADD_FAILURE() << "no such relation";
        return nullptr;
    }
    static CDiagRel *symbolOf(const CDictObj *view, const CDictObj *shown)
    {
        for (CObj *element : static_cast<const CDictVwObj *>(view)->m_elements) {
            auto *symbol = dynamic_cast<CDiagRel *>(element);
            if (symbol && symbol->GetShownElement() == shown)
                return symbol;
        }
        ADD_FAILURE() << "no symbol";
        return nullptr;
    }

    // ---- Edits of the source, each a step of its own as the program makes it

    void set(CObj *obj, const char *code, const Variant &value)
    {
        ASSERT_NE(obj, nullptr);
        const CAtrType *atr = FindAtrTypeByCode(QLatin1String(code), obj->type());
        ASSERT_NE(atr, nullptr) << code;
        const int32_t trx = m_src->BeginUndoTrx();
        EXPECT_EQ(obj->SetAtrValue(CObj::SetUndo, m_src, atr, value), 1) << code;
        m_src->EndUndoTrx(trx);
    }
    void set(CObj *obj, const char *code, const char *text)
    {
        set(obj, code, Variant::fromString(QString::fromUtf8(text)));
    }
    CDictObj *add(const char *code, const char *name)
    {
        const int32_t trx = m_src->BeginUndoTrx();
        auto *obj =
            new CDictObj(m_src, FindObjTypeByName(QLatin1String(code)), QString::fromUtf8(name));
        m_src->EndUndoTrx(trx);
        return obj;
    }
    CDictRel *relate(const char *code, CDictObj *from, CDictObj *to)
    {
        auto *type = dynamic_cast<CDictRelType *>(FindObjTypeByName(QLatin1String(code)));
        EXPECT_TRUE(type && from && to);
        if (!type || !from || !to)
            return nullptr;
        const int32_t trx = m_src->BeginUndoTrx();
        auto *rel = new CDictRel(m_src, type, nullptr, from, to);
        m_src->EndUndoTrx(trx);
        return rel;
    }
    // The delete command on objects, its confirmation answered OK.
    void remove(const std::vector<CObj *> &objects)
    {
        m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
        m_src->DeleteWithDialog(objects, CommandId::EditClear);
    }
    CDictObj *src(const char *name) { return named(m_src, QString::fromUtf8(name)); }
    CDictObj *courierOrNew()
    {
        for (const auto &obj : m_src->GetObjList()) {
            auto *d = dynamic_cast<CDictObj *>(obj.get());
            if (d && d->m_name == QLatin1String("Courier"))
                return d;
        }
        return add("POS", "Courier");
    }
    CDictObj *orgChart() { return src("Organisation of DemoComp"); }

public:
    // Names and values of every kind: text (the name, a built-in text, a
    // text slot), a fraction, a whole number, a choice from a list.
    void changeValues()
    {
        set(src("Sales"), "NAME", "Sales and service");
        set(src("Workshop"), "SHORT_DESC", "Assembles, repairs and rents out bicycles.");
        set(src("Bram Jansen"), "PHONE", "020-5550101");
        set(src("Bram Jansen"), "FTE", "0.5");
        set(src("Administration"), "UNIT_KIND", "2");
        set(src("Administration"), "UNIT_ORDER", "4");
    }
    // One relation between objects both projects hold goes, one comes.
    void changeRelations()
    {
        remove({relation(src("Salesperson"), src("Sales"))});
        relate("SUS", src("Deliver the bicycle"), src("Shop system"));
    }
    // Relations with objects of their own: a participation with its role
    // comes, a flow with its outcome comes, a drawn flow goes.
    void changeRelationsWithTheirObjects()
    {
        CDictRel *part = relate("IAC", src("Mechanic"), src("Assemble the bicycle"));
        ASSERT_TRUE(part && part->m_intermediate);
        set(part->m_intermediate, "ROLE", "2");
        CDictRel *flow = relate("FLO", src("Order the parts"), src("Send the invoice"));
        ASSERT_NE(flow, nullptr);
        set(flow, "OUTCOME", "Ordered");
        remove({relation(src("Parts in stock?"), src("Order the parts"))});
    }
    // A new position with a new person; a person leaves.
    void addAndDeleteObjects()
    {
        CDictObj *courier = courierOrNew();
        relate("STF", add("PER", "Finn de Boer"), courier);
        remove({src("Eva Visser")});
    }
    // A position that takes part in an activity leaves: its participation,
    // with the participation's own object, goes along.
    void deleteParticipant() { remove({src("Salesperson")}); }
    // A symbol moves on the organisation chart, whose root has three lines.
    void moveSymbol()
    {
        CDiagRel *mechanic = symbolOf(orgChart(), src("Mechanic"));
        ASSERT_NE(mechanic, nullptr);
        Rect moved = mechanic->m_rect;
        moved.left += 200;
        moved.right += 200;
        const int32_t trx = m_src->BeginUndoTrx();
        EXPECT_EQ(mechanic->MoveTo(m_src, moved, nullptr), 1);
        m_src->EndUndoTrx(trx);
    }
    // A symbol leaves the chart; a new position dropped from the tree on the
    // workshop becomes one of its members; the chart's scale changes.
    void redrawChart()
    {
        CDiagRel *bookkeeper = symbolOf(orgChart(), src("Bookkeeper"));
        ASSERT_NE(bookkeeper, nullptr);
        const int32_t trx = m_src->BeginUndoTrx();
        bookkeeper->Delete(CObj::DeleteUndo, m_src);
        m_src->EndUndoTrx(trx);
        CDictObj *courier = courierOrNew();
        CDiagRel *workshop = symbolOf(orgChart(), src("Workshop"));
        ASSERT_NE(workshop, nullptr);
        auto *view = qobject_cast<CDiagVw *>(
            ProjectServices::installed()->openView(m_src, static_cast<CDiagObj *>(orgChart())));
        ASSERT_NE(view, nullptr);
        view->setLogPixels(96);
        view->GetParentFrame()->resize(900, 700);
        ComposedApp::processEvents();
        QPoint at = view->LPtoDP(workshop->GetCenter()).toQPoint();
        const QRect inner = view->viewport()->rect().adjusted(40, 40, -40, -40);
        if (!inner.contains(at)) {
            view->scrollToDevice(view->scrollPosition()
                                 + Size(at.x() - inner.center().x(), at.y() - inner.center().y()));
            ComposedApp::processEvents();
            at = view->LPtoDP(workshop->GetCenter()).toQPoint();
        }
        EXPECT_EQ(ComposedApp::dropObjects(view->viewport(), m_src, {courier}, at), Qt::CopyAction);
        EXPECT_EQ(courier->m_outgoing.size(), 1u);
        set(orgChart(), "SCALE", "80");
    }
    // A new activity dropped on the matrix becomes its second row.
    void addMatrixRow()
    {
        CDictObj *repair = add("ACT", "Repair a bicycle");
        auto *matrix = dynamic_cast<CMatObj *>(src("System usage in selling"));
        ASSERT_NE(matrix, nullptr);
        auto *view = qobject_cast<CMatVw *>(ProjectServices::installed()->openView(m_src, matrix));
        ASSERT_NE(view, nullptr);
        view->GetParentFrame()->resize(900, 700);
        ComposedApp::processEvents();
        const QRect header =
            view->LPtoDP(matrix->RowHeaderRect(1, matrix->extent().left)).normalized().toQRect();
        const size_t rows = matrix->rows().size();
        EXPECT_EQ(ComposedApp::dropObjects(view->viewport(), m_src, {repair},
                                           QPoint(header.center().x(), header.top() + 2)),
                  Qt::CopyAction);
        EXPECT_EQ(matrix->rows().size(), rows + 1);
    }
    // The process diagram loses its root (and with it the hierarchy of the
    // activities on it).
    void clearRoot() { set(src("Selling a bicycle"), "ROOT", Variant::fromLong(0)); }

    void editEverything()
    {
        changeRelations();
        changeValues();
        addAndDeleteObjects();
        moveSymbol();
        redrawChart();
        addMatrixRow();
        clearRoot();
    }

protected:
    // ---- The user's commands ----------------------------------------------

    // Data from other open Project (or New selection), OK in the parameters.
    bool compare(bool checkDates = false)
    {
        m_app.prompt().dialogAnswers = {[checkDates](QDialog &dialog) {
            for (auto [id, on] : {std::pair{int(CDlgImpParam::IdDeleteMissing), true},
                                  std::pair{int(CDlgImpParam::IdCheckDates), checkDates}})
                dialog.findChild<QCheckBox *>(QString::number(id))->setChecked(on);
            dialog.accept();
            return dialog.result();
        }};
        bool ran = false;
        if (view()) {
            view()->GetParentFrame()->ActivateFrame();
            ran = m_app.command(CDiffVw::CmdNewSelection);
        } else {
            m_app.tree(m_tgt);
            ran = m_app.menuCommand(CZunApp::CmdImportFromProject);
        }
        ComposedApp::processEvents();
        return ran && view() && view()->params().source == m_src
               && view()->params().target == m_tgt;
    }
    CDiffVw *view() { return m_app.app().exchange().diffImport().view(); }
    QStringList rows()
    {
        QStringList out = DiffTest::shownRows(view()->model());
        out.sort();
        return out;
    }
    // An execute command of the difference view; deletions confirmed.
    bool execute(int command)
    {
        view()->GetParentFrame()->ActivateFrame();
        m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
        const bool ran = m_app.command(command);
        ComposedApp::processEvents();
        return ran;
    }

    // ---- What a project holds ------------------------------------------------

    static QString keyOf(const CObj *obj)
    {
        const auto *d = dynamic_cast<const CDictObj *>(obj);
        return d ? d->type()->m_codeShort + QLatin1Char('#') + QString::number(d->m_number)
                       + QLatin1Char('/') + d->key()
                 : QStringLiteral("-");
    }
    // One line per element, by keys and never ids, sorted: an object with
    // its type, key and the attributes the exchange carries (and a diagram's
    // root); a relation by its type and ends; a symbol by its diagram, what
    // it shows, its rectangle, settings, points, its place in the diagram
    // and, for a line, its places in the lists of its ends.
    static QStringList contents(CProjDoc *doc)
    {
        QStringList lines;
        for (const auto &owned : doc->GetObjList()) {
            const CObj *obj = owned.get();
            if (const auto *symbol = dynamic_cast<const CDiagRel *>(obj)) {
                lines << symbolLine(symbol);
                continue;
            }
            QString line = keyOf(obj);
            if (const auto *rel = dynamic_cast<const CDictRel *>(obj))
                line = QStringLiteral("relation %1 %2->%3 via %4")
                           .arg(rel->type()->m_codeShort, keyOf(rel->m_source),
                                keyOf(rel->m_target), keyOf(rel->m_intermediate));
            if (!obj->type())
                continue;
            for (const CAtrType *atr : obj->type()->m_atrTypes) {
                if (!atr || (!IsExchangeAttribute(atr) && atr->m_id != 86) || atr->m_id == 56
                    || atr->m_id == 57)
                    continue;
                Variant value;
                if (!obj->GetAtrValue(atr, value))
                    continue;
                QString text = VarToString(value);
                if (atr->m_dataType == CAtrType::DtPointer && value.longValue() != 0)
                    text = keyOf(dynamic_cast<const CObj *>(
                        FindDictElement(doc, value.longValue(), obj, atr)));
                line += QStringLiteral(" %1=%2").arg(atr->m_code, text);
            }
            lines << line;
        }
        lines.sort();
        return lines;
    }
    static QString symbolLine(const CDiagRel *symbol)
    {
        const Rect &r = symbol->m_rect;
        QString line = QStringLiteral("symbol %1 on %2 shows %3 at %4,%5,%6,%7 flags %8")
                           .arg(symbol->type() ? symbol->type()->m_id : 0)
                           .arg(keyOf(symbol->GetHoldingView()))
                           .arg(keyOf(symbol->GetShownElement()))
                           .arg(r.left)
                           .arg(r.top)
                           .arg(r.right)
                           .arg(r.bottom)
                           .arg(symbol->m_flags);
        const auto placeIn = [symbol](const auto &list) {
            return std::find(list.begin(), list.end(), symbol) - list.begin();
        };
        if (const auto *l = dynamic_cast<const CDiagRelLine *>(symbol)) {
            for (const Point &p : l->polyline().points())
                line += QStringLiteral(" (%1,%2)").arg(p.x).arg(p.y);
            if (l->source())
                line += QStringLiteral(" out#%1").arg(placeIn(l->source()->m_outgoing));
            if (l->target())
                line += QStringLiteral(" in#%1").arg(placeIn(l->target()->m_incoming));
        }
        // The place in the diagram: its drawing order, a matrix's row order.
        return line + QStringLiteral(" z#%1").arg(placeIn(symbol->GetHoldingView()->m_elements));
    }

    // The project as saved, by the program's own dump tool.
    QString savedDump(CProjDoc *doc, const QString &name)
    {
        return SavedProjectDump(doc, m_app.workFolder() + QLatin1Char('/') + name
                                         + QStringLiteral(".prj"));
    }

    ComposedApp m_app;
    CProjDoc *m_src = nullptr;
    CProjDoc *m_tgt = nullptr;
};

// The lines only a holds ("- ") and only b holds ("+ "), each as often as
// it is there more: a line twice in b and once in a is one "+ ".
QStringList changes(QStringList a, QStringList b)
{
    QStringList out;
    for (const QString &line : QStringList(a)) {
        if (b.removeOne(line))
            a.removeOne(line);
    }
    for (const QString &line : a)
        out << QStringLiteral("- ") + line;
    for (const QString &line : b)
        out << QStringLiteral("+ ") + line;
    return out;
}

// ---- One kind of edit at a time: all of it comes over, and nothing is left

struct EditCase
{
    const char *name;
    void (TakeOverDifferencesTest::*edit)();
};

// ctest names the cases by what GoogleTest prints of them.
void PrintTo(const EditCase &c, std::ostream *out)
{
    *out << c.name;
}

class TakeOverOneEditTest : public TakeOverDifferencesTest,
                            public ::testing::WithParamInterface<EditCase>
{};

TEST_P(TakeOverOneEditTest, ExecuteAllLeavesNoDifference)
{
    ASSERT_TRUE(openPair()) << qPrintable(m_app.prompt().boxTexts());
    (this->*GetParam().edit)();
    ASSERT_TRUE(compare()) << qPrintable(m_app.prompt().boxTexts());
    const QStringList before = rows();
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(execute(DiffRunState::CmdAll));
    for (const QString &row : rows())
        EXPECT_TRUE(row.contains(QStringLiteral("|Done|"))) << qPrintable(row);
    ASSERT_TRUE(compare());
    EXPECT_EQ(rows(), QStringList()) << "before:\n" << qPrintable(before.join(QLatin1Char('\n')));
    EXPECT_EQ(changes(contents(m_src), contents(m_tgt)), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TakeOverOneEditTest,
    ::testing::Values(EditCase{"Values", &TakeOverOneEditTest::changeValues},
                      EditCase{"Relations", &TakeOverOneEditTest::changeRelations},
                      EditCase{"RelationsWithTheirObjects",
                               &TakeOverOneEditTest::changeRelationsWithTheirObjects},
                      EditCase{"ObjectsAddedAndDeleted", &TakeOverOneEditTest::addAndDeleteObjects},
                      // Deleted in both, the participation's object was destroyed
                      // twice when the projects closed.
                      EditCase{"ParticipantDeleted", &TakeOverOneEditTest::deleteParticipant},
                      // The rectangles' lines came over in reverse order.
                      EditCase{"SymbolMoved", &TakeOverOneEditTest::moveSymbol},
                      EditCase{"ChartRedrawn", &TakeOverOneEditTest::redrawChart},
                      EditCase{"MatrixRowAdded", &TakeOverOneEditTest::addMatrixRow},
                      // The root was never compared: the hierarchy's relations
                      // went first and took the diagram's symbols with them.
                      EditCase{"RootCleared", &TakeOverOneEditTest::clearRoot}),
    [](const ::testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

// ---- Everything at once, through saving, reopening and Undo

TEST_F(TakeOverDifferencesTest, EverythingComesOverSurvivesReopeningAndOneUndoTakesItOut)
{
    ASSERT_TRUE(openPair()) << qPrintable(m_app.prompt().boxTexts());
    editEverything();
    ASSERT_TRUE(compare()) << qPrintable(m_app.prompt().boxTexts());
    const QStringList before = rows();
    for (
        const char *row :
        {"DemoComp|Administration|Organisation unit|Modified Attributes|Modify in Target|4|",
         "DemoComp|Sales and service|Organisation unit|Modified Attributes, Relations|"
         "Modify in Target|2|",
         "DemoComp|Courier|Position|New|Add to Target|6|",
         "DemoComp|Eva Visser|Person|Old|Delete from Target|5|",
         "DemoComp|Organisation of DemoComp|Organisation chart|Modified Layout|Modify in Target|1|",
         "DemoComp|System usage in selling|System usage matrix|Modified Layout|Modify in Target|1|",
         "DemoComp|Selling a bicycle|Flow diagram|Modified Relations|Modify in Target|1|"})
        EXPECT_TRUE(before.contains(QLatin1String(row)))
            << row << "\n"
            << qPrintable(before.join(QLatin1Char('\n')));
    const QString saved = savedDump(m_tgt, QStringLiteral("before"));

    ASSERT_TRUE(execute(DiffRunState::CmdAll));
    ASSERT_TRUE(compare());
    EXPECT_EQ(rows(), QStringList());
    EXPECT_EQ(changes(contents(m_src), contents(m_tgt)), QStringList());

    // One Undo in the target: the project as it was, the differences back.
    m_app.tree(m_tgt);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(savedDump(m_tgt, QStringLiteral("undone")), saved);
    ASSERT_TRUE(compare());
    EXPECT_EQ(rows(), before);

    // Again, saved, closed and opened: nothing differs.
    ASSERT_TRUE(execute(DiffRunState::CmdAll));
    m_app.tree(m_tgt);
    ASSERT_TRUE(m_app.menuCommand(CommandId::FileSave)) << qPrintable(m_app.prompt().boxTexts());
    const QString file = m_tgt->GetPathName();
    m_tgt->OnCloseDocument();
    ComposedApp::processEvents();
    m_tgt = m_app.open(file);
    ASSERT_NE(m_tgt, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_TRUE(compare());
    EXPECT_EQ(rows(), QStringList());
    EXPECT_EQ(changes(contents(m_src), contents(m_tgt)), QStringList());
}

// ---- A kind at a time: that kind changes, nothing else

TEST_F(TakeOverDifferencesTest, AKindAtATimeChangesThatKindAndNothingElse)
{
    ASSERT_TRUE(openPair()) << qPrintable(m_app.prompt().boxTexts());
    editEverything();
    ASSERT_TRUE(compare()) << qPrintable(m_app.prompt().boxTexts());
    const QStringList source = contents(m_src);

    struct Step
    {
        int command;
        QStringList keys; // of the objects whose lines may change
    };
    const Step steps[] = {
        // The new objects with their relations to objects the target holds.
        {DiffRunState::CmdAddObjects, {"POS#6/", "PER#6/", "ACT#7/"}},
        // The values of the objects whose values differ.
        {DiffRunState::CmdModifyAttributes, {"OUN#2/", "OUN#3/", "OUN#4/", "PER#2/"}},
    };
    for (const Step &step : steps) {
        const QStringList before = contents(m_tgt);
        ASSERT_TRUE(execute(step.command)) << step.command;
        const QStringList changed = changes(before, contents(m_tgt));
        EXPECT_FALSE(changed.isEmpty()) << step.command;
        for (const QString &line : changed) {
            const QString element = line.mid(2);
            const bool own = std::any_of(step.keys.begin(), step.keys.end(),
                                         [&](const QString &k) { return element.startsWith(k); });
            const bool relationOfNew =
                element.startsWith(QLatin1String("relation "))
                && std::any_of(step.keys.begin(), step.keys.end(),
                               [&](const QString &k) { return element.contains(k); });
            EXPECT_TRUE(own || relationOfNew) << step.command << ": " << qPrintable(line);
            // What came is what the source holds.
            if (line.startsWith(QLatin1Char('+'))) {
                EXPECT_TRUE(source.contains(element)) << qPrintable(line);
            }
        }
    }
}

// ---- Two generated projects of one shape

// Other seeds relate the objects otherwise throughout: the relations the run
// deleted had left their own objects behind, with the keys of the copies
// that replaced them, and no relation matched again.
TEST_F(TakeOverDifferencesTest, TwoGeneratedProjectsBecomeOne)
{
    ProjectShape shape;
    shape.objects = 150;
    shape.seed = 1;
    m_src = m_app.buildProject(QStringLiteral("One"), GenerateProjectSource(shape));
    shape.seed = 7;
    m_tgt = m_app.buildProject(QStringLiteral("Other"), GenerateProjectSource(shape));
    ASSERT_TRUE(m_src && m_tgt);
    ASSERT_TRUE(compare()) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_FALSE(rows().isEmpty());

    ASSERT_TRUE(execute(DiffRunState::CmdAll));
    ASSERT_TRUE(compare());
    EXPECT_EQ(rows().size(), 0) << qPrintable(rows().mid(0, 5).join(QLatin1Char('\n')));
    EXPECT_EQ(changes(contents(m_src), contents(m_tgt)).mid(0, 10), QStringList());
}

// ---- Two copies of one project

TEST_F(TakeOverDifferencesTest, TwoCopiesOfOneProjectDifferInNothing)
{
    ASSERT_TRUE(openPair()) << qPrintable(m_app.prompt().boxTexts());
    for (bool checkDates : {false, true}) {
        ASSERT_TRUE(compare(checkDates)) << qPrintable(m_app.prompt().boxTexts());
        EXPECT_EQ(rows(), QStringList()) << checkDates;
        EXPECT_FALSE(m_app.isEnabled(DiffRunState::CmdAll));
    }
    EXPECT_EQ(changes(contents(m_src), contents(m_tgt)), QStringList());
}

} // namespace
