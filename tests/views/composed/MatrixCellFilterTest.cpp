// The cell filter of a matrix (the attribute for selection and the value it
// must equal), chosen in the new-diagram wizard and changed on the matrix's
// property page, on the demo's system usage with attributes of each data type
// added to its relations.
#include "MatrixTestSupport.h"

#include <CDictEdit.h>
#include <CNewDiagWiz1.h>
#include <CNewDiagWiz6.h>
#include <CPropPageGrm.h>
#include <CPropSht3.h>
#include <CPropVw2.h>

#include <DlgItem.h>

#include <AtrId.h>
#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CAtrTypeVal.h>
#include <CDictRel.h>
#include <TypeDictionary.h>
#include <UserAtrChanges.h>

#include <VarConv.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {
// The first two ids become the matrix's row and column type in the wizard. The third is its
// relation type, and SetUp also uses it to find the type that receives the test attributes.
constexpr int32_t CellFilterActivityType = 2;
constexpr int32_t CellFilterSystemType = 32;
constexpr int32_t CellFilterSystemUseType = 62;
constexpr int32_t CellFilterRoleDomain = 3; // 1 "INV", 2 "RESP", 3 "PERF", 4 "INF"
constexpr int CellFilterSelValueId = 1000;  // the wizard's "equals" field

// What each of the three relations to the shop system holds.
struct CellFilterHeld
{
    // Must be the object's full name in the demo, as it is looked up by it; its first word is what
    // the expected lists contain.
    const char *activity;
    const char *channel;
    int32_t usesADay;
    float share;
    // Stored on the relation as the number 1 or 0, not as a boolean variant.
    bool critical;
    // The number of a value in the role domain; the relation holds this number while the wizard is
    // given the text.
    int32_t role;
};
// The values repeat on purpose: 3, 0.25 and "web" are each held by two relations, 5 and 0.5 by
// one, so a filter that lets everything or nothing through is noticed. Both fractions are exact in
// binary, which keeps the equality tests free of rounding. The order matters too, since shown()
// walks this table and the expected lists follow it.
const CellFilterHeld cellFilterHeld[] = {
    {"Advise the customer", "web", 3, 0.25f, true, 2},
    {"Order the parts", "shop", 5, 0.5f, false, 3},
    {"Send the invoice", "web", 3, 0.25f, false, 1},
};

class MatrixCellFilterTest : public MatrixTest::MatrixFixture
{
protected:
    void SetUp() override
    {
        MatrixFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code below would go on with a project that may not be set up.
        if (HasFatalFailure())
            return;
        m_useType = FindObjTypeById(CellFilterSystemUseType);
        ASSERT_NE(m_useType, nullptr);
        // The user adds attributes of each data type to the relation type.
        UserAtrChanges changes;
        // The returned pointer stays usable while more attributes are added: the list holds smart
        // pointers, so growing it moves those and not the attributes themselves.
        const auto add = [&](const char *code, int32_t dataType, int32_t prec = 0) {
            auto atr = NewUserAtr({});
            atr->m_code = QString::fromLatin1(code);
            // Drops the "UD_" prefix, so "UD_Channel" gets the heading "Channel".
            atr->m_rowHead = QString::fromLatin1(code).mid(3);
            atr->m_dataType = dataType;
            atr->m_prec = prec;
            changes.added.push_back(std::move(atr));
            return changes.added.back().get();
        };
        add("UD_Channel", CAtrType::DtString);
        add("UD_Uses a day", CAtrType::DtNumber);
        add("UD_Share", CAtrType::DtNumber, 2);
        add("UD_Critical", CAtrType::DtBoolean);
        // A number attribute with a list of value texts: its list is filled from the role domain,
        // so that a relation holding 2 can be matched by typing "RESP".
        CAtrType *role = add("UD_Role", CAtrType::DtNumber);
        role->m_lovType = CAtrType::LovValueTexts;
        role->createValueList();
        for (const auto &value : TypeDictionary::current().AtrTypeValList) {
            if (value->m_idDom == CellFilterRoleDomain)
                role->appendValue(value.get());
        }
        ApplyUserAtrChanges(m_useType, changes, {m_demo});
        // The helpers and tests use the result of atr() without a null check, so an attribute that
        // was not added has to stop the test here.
        for (const char *code :
             {"UD_Channel", "UD_Uses a day", "UD_Share", "UD_Critical", "UD_Role"})
            ASSERT_NE(atr(code), nullptr) << code;

        m_shop =
            dynamic_cast<CDictObj *>(MatrixTest::findByName(m_demo, QStringLiteral("Shop system")));
        // Null covers both a missing object and one that is not a CDictObj. relationOf() compares
        // targets with m_shop, so this must be settled before the loop below.
        ASSERT_NE(m_shop, nullptr);
        for (const CellFilterHeld &held : cellFilterHeld) {
            CDictRel *rel = relationOf(held.activity);
            // The relations come from the demo project; the loop only fills in their attributes
            // and creates none.
            ASSERT_NE(rel, nullptr) << held.activity;
            set(rel, "UD_Channel", Variant::fromString(QString::fromLatin1(held.channel)));
            set(rel, "UD_Uses a day", Variant::fromLong(held.usesADay));
            set(rel, "UD_Share", Variant::fromFloat(held.share));
            set(rel, "UD_Critical", Variant::fromLong(held.critical ? 1 : 0));
            set(rel, "UD_Role", Variant::fromLong(held.role));
        }
    }

    CAtrType *atr(const char *code) const
    {
        return FindAtrTypeByCode(QString::fromLatin1(code), m_useType);
    }

    CDictObj *activity(const char *name) const
    {
        return dynamic_cast<CDictObj *>(MatrixTest::findByName(m_demo, QString::fromLatin1(name)));
    }

    // Searches from the activity's side, so only a relation with the activity as source and the
    // shop system as target counts. Returns the first of the right type, or null if the activity
    // or such a relation is not there.
    CDictRel *relationOf(const char *name) const
    {
        CDictObj *from = activity(name);
        if (!from)
            return nullptr;
        for (CDictRel *rel : from->m_outgoing) {
            if (rel->m_target == m_shop && rel->type() == m_useType)
                return rel;
        }
        return nullptr;
    }

    // Writes the value and reads it back, so that a value lost or changed on the way fails here
    // and not later as a puzzling filter result. A failed assertion leaves only this function;
    // SetUp carries on, but the test body is then not run.
    void set(CDictRel *rel, const char *code, const Variant &value)
    {
        ASSERT_GE(rel->SetAtrValue(CObj::SetNoUndo, m_demo, atr(code), value), 0) << code;
        Variant held;
        rel->GetAtrValue(atr(code), held);
        // Compared as text, so a value held in another variant type still passes if it reads the
        // same.
        ASSERT_EQ(VarToString(held), VarToString(value)) << code;
    }

    // The activities whose cell in the shop system's column shows a relation,
    // in the order of the table above.
    QStringList shown(const CMatObj *matrix) const
    {
        QStringList out;
        for (const CellFilterHeld &held : cellFilterHeld) {
            QStringList lines;
            // The column's object comes first, then the row's. A cell that yields no lines counts
            // as not shown; otherwise the activity is noted by its first word, "Advise the
            // customer" as "Advise".
            if (matrix->GetCellLines(lines, m_shop, activity(held.activity), 0) && !lines.isEmpty())
                out << QString::fromLatin1(held.activity).section(QLatin1Char(' '), 0, 0);
        }
        return out;
    }

    // A new matrix of activities and systems made through Insert > New
    // diagram, filtered on the attribute with the value typed in the wizard.
    CMatObj *makeInWizard(const QString &name, const char *code, const QString &typed)
    {
        const int32_t atrId = atr(code)->m_id;
        bool offered = false;
        // Has to be in place before the menu command, because the dialog is answered while that
        // command runs. A dialog other than the wizard is rejected.
        m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
            auto *wizard = qobject_cast<CPropSht3 *>(&dialog);
            if (!wizard)
                return int(QDialog::Rejected);
            QComboBox *types = wizard->first()->typeCombo();
            types->setCurrentIndex(types->findData(MatrixTest::SystemUsageMatrix));
            // Setting the index from code does not emit activated, so it is sent by hand, as if
            // the user had picked the entry.
            Q_EMIT types->activated(types->currentIndex());
            wizard->first()->nameEdit()->setText(name);
            wizard->next();
            CNewDiagWiz6 *page = wizard->matrixPage();
            CNewDiagWiz6::choose(page->rowTypeCombo(), CellFilterActivityType);
            CNewDiagWiz6::choose(page->colTypeCombo(), CellFilterSystemType);
            CNewDiagWiz6::choose(page->relTypeCombo(), CellFilterSystemUseType);
            // Noted before the choice is made, so that an attribute absent from the list is
            // reported as such after the wizard has closed.
            offered = page->selAtrCombo()->findData(atrId) >= 0;
            CNewDiagWiz6::choose(page->selAtrCombo(), atrId);
            GetDlgItemAs<QLineEdit>(page, CellFilterSelValueId)->setText(typed);
            wizard->button(QWizard::FinishButton)->click();
            return wizard->result();
        }};
        m_app.tree(m_demo); // the project's window is the active one
        if (!m_app.menuCommand(CProjDoc::CmdNewDiagram)) {
            // The ASSERT macros need a function returning void; this one returns a pointer, so it
            // records the failure and hands back null for the caller to assert on.
            ADD_FAILURE() << "Insert > New diagram is not offered";
            return nullptr;
        }
        EXPECT_TRUE(offered) << code;
        return dynamic_cast<CMatObj *>(MatrixTest::findByName(m_demo, name));
    }

    CObjType *m_useType = nullptr;
    CDictObj *m_shop = nullptr;
};

TEST_F(MatrixCellFilterTest, TheWizardsSelectionValueMatchesAsAValueOfTheAttributesType)
{
    // Text is matched with its case, so "Web" finds nothing. Numbers are matched by value: " 5 "
    // equals 5 despite the blanks, while "3.5" and "many" equal none of 3, 5 and 3 and leave the
    // column empty instead of unfiltered. "RESP" stands for 2, which only the "Advise" relation
    // holds.
    const struct
    {
        const char *code;
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"UD_Channel", "web", {"Advise", "Send"}},
        {"UD_Channel", "Web", {}},
        {"UD_Uses a day", "3", {"Advise", "Send"}},
        {"UD_Uses a day", " 5 ", {"Order"}},
        {"UD_Uses a day", "3.5", {}},
        {"UD_Uses a day", "many", {}},
        {"UD_Share", "0.5", {"Order"}},
        {"UD_Share", "0.25", {"Advise", "Send"}},
        {"UD_Role", "RESP", {"Advise"}},
        {"UD_Role", "INV", {"Send"}},
    };
    int made = 0;
    for (const auto &c : cases) {
        // The new matrix is found again by its name, so each case needs a name of its own or it
        // could get an earlier case's matrix.
        const QString name = QStringLiteral("Filtered %1").arg(++made);
        CMatObj *matrix = makeInWizard(name, c.code, QString::fromLatin1(c.typed));
        ASSERT_NE(matrix, nullptr) << c.code << " " << qPrintable(m_app.prompt().boxTexts());
        EXPECT_EQ(matrix->selAtr(), atr(c.code));
        EXPECT_EQ(shown(matrix), c.expected)
            << c.code << " = '" << c.typed << "': " << qPrintable(shown(matrix).join(u','));
        // Each open matrix window answers every update: one at a time.
        if (CDictVw *view = CDictVw::viewOf(matrix))
            view->GetParentFrame()->close();
        ComposedApp::processEvents();
    }
}

TEST_F(MatrixCellFilterTest, TheValueTypedOnThePropertyPageAndOlderStoredFormsFilterAsMeant)
{
    CMatObj *matrix =
        makeInWizard(QStringLiteral("Filtered"), "UD_Uses a day", QStringLiteral("3"));
    ASSERT_NE(matrix, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // The wizard keeps a number for a number attribute.
    EXPECT_EQ(matrix->m_selValue, Variant::fromLong(3));
    EXPECT_EQ(shown(matrix), (QStringList{"Advise", "Send"}));

    const QModelIndex item = m_app.treeItem(m_demo, matrix);
    ASSERT_TRUE(item.isValid());
    ASSERT_TRUE(m_app.contextCommand(m_demo, item, CTreeVw::CmdProperties));
    ComposedApp::processEvents();
    auto *view = qobject_cast<CPropVw2 *>(m_demo->propertyView());
    ASSERT_NE(view, nullptr);
    CPropPageGrm *page = view->matrixGraphicPage();
    view->sheet()->setCurrentWidget(page);
    ComposedApp::processEvents();
    // Makes sure the page works on this matrix before anything is typed into it.
    ASSERT_EQ(page->matrix(), matrix);
    CDictEdit *equals = page->edit(CPropPageGrm::IdSelValue);
    // Setting the text alone is not the end of an input; committed is emitted by hand so that the
    // page takes the value over.
    const auto type = [&](const QString &text) {
        equals->setText(text);
        Q_EMIT equals->committed();
        ComposedApp::processEvents();
    };

    // The page offers the relation's attributes, the ones the filter reads
    // (the boolean too, which the wizard does not list), never the row
    // objects' own.
    QComboBox *selAtrs = page->combo(CPropPageGrm::IdSelAtr);
    EXPECT_GE(selAtrs->findData(atr("UD_Critical")->m_id), 0);
    // Entry 0 is exempt from the check; each later one must carry the id of an attribute of the
    // relation type.
    for (int i = 1; i < selAtrs->count(); ++i) {
        const int32_t offered = selAtrs->itemData(i).toInt();
        EXPECT_TRUE(std::any_of(m_useType->m_atrTypes.begin(), m_useType->m_atrTypes.end(),
                                [&](const CAtrType *a) { return a->m_id == offered; }))
            << qPrintable(selAtrs->itemText(i));
    }
    // The assertion inside leaves only this lambda, so the loop below checks selAtr() again before
    // it types a value.
    const auto choose = [&](const CAtrType *wanted) {
        const int index = selAtrs->findData(wanted->m_id);
        ASSERT_GE(index, 0) << qPrintable(wanted->m_rowHead);
        selAtrs->setCurrentIndex(index);
        Q_EMIT selAtrs->activated(index);
        ComposedApp::processEvents();
    };

    // The page stores the text as typed: a number attribute compares it as a
    // number, a boolean one as true or false.
    const struct
    {
        // "true" and "False" show that case does not matter for a boolean. "perhaps" is neither
        // value, so it matches no relation, not even those holding 0.
        const char *code;
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"UD_Uses a day", "5", {"Order"}},       {"UD_Uses a day", "3", {"Advise", "Send"}},
        {"UD_Critical", "1", {"Advise"}},        {"UD_Critical", "true", {"Advise"}},
        {"UD_Critical", "0", {"Order", "Send"}}, {"UD_Critical", "False", {"Order", "Send"}},
        {"UD_Critical", "perhaps", {}},
    };
    for (const auto &c : cases) {
        choose(atr(c.code));
        ASSERT_EQ(matrix->selAtr(), atr(c.code));
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(VarToString(matrix->m_selValue), QString::fromLatin1(c.typed));
        EXPECT_EQ(shown(matrix), c.expected)
            << c.code << " = '" << c.typed << "': " << qPrintable(shown(matrix).join(u','));
    }

    // Forms older files hold: a boolean for a number attribute stands for
    // zero or any other number; a boolean attribute's value as a boolean.
    const struct
    {
        // With true on the number attribute, 3, 5 and 3 are all non-zero, so all three activities
        // show. For the boolean attribute -1 counts as true and matches the relation that holds 1.
        const char *code;
        Variant stored;
        QStringList expected;
    } storedCases[] = {
        {"UD_Uses a day", Variant::fromBool(true), {"Advise", "Order", "Send"}},
        {"UD_Uses a day", Variant::fromString(QStringLiteral("5")), {"Order"}},
        {"UD_Critical", Variant::fromBool(true), {"Advise"}},
        {"UD_Critical", Variant::fromBool(false), {"Order", "Send"}},
        {"UD_Critical", Variant::fromLong(-1), {"Advise"}},
    };
    for (const auto &c : storedCases) {
        matrix->setSelAtr(atr(c.code));
        // Written straight to the field, since the page would store text and could not produce
        // these variants.
        matrix->m_selValue = c.stored;
        EXPECT_EQ(shown(matrix), c.expected) << c.code << " " << qPrintable(VarToString(c.stored))
                                             << ": " << qPrintable(shown(matrix).join(u','));
    }
}
} // namespace
