// A diagram copied and pasted on the project tree in the running program:
// the copy shows copies of the objects and relations, never the originals,
// with its lines between its own rectangles; Undo takes it all away. A
// diagram cut and pasted shows its own objects again.
#include "ComposedApp.h"

#include <CDiagObj.h>
#include <CDiagRelLine.h>
#include <CDiagRelRect.h>
#include <CTreeVw.h>

#include <CDictObj.h>
#include <CDictRel.h>
#include <CProjDoc.h>

#include <CommandId.h>

#include <algorithm>
#include <memory>
#include <set>

#include <gtest/gtest.h>

namespace {

// The project's diagram with the most lines.
CDiagObj *diagramWithMostLines(CProjDoc *doc)
{
    CDiagObj *best = nullptr;
    size_t bestLines = 0;
    for (const auto &obj : doc->GetObjList()) {
        auto *diagram = dynamic_cast<CDiagObj *>(obj.get());
        if (!diagram)
            continue;
        size_t lines = 0;
        for (CDiagRel *symbol : diagram->symbols())
            lines += symbol->IsLineSymbol() ? 1 : 0;
        if (lines > bestLines) {
            best = diagram;
            bestLines = lines;
        }
    }
    return best;
}

std::vector<CDiagObj *> diagramsNamed(CProjDoc *doc, const QString &name, const CObjType *type)
{
    std::vector<CDiagObj *> found;
    for (const auto &obj : doc->GetObjList()) {
        auto *diagram = dynamic_cast<CDiagObj *>(obj.get());
        if (diagram && diagram->type() == type && diagram->GetName() == name)
            found.push_back(diagram);
    }
    return found;
}

bool hasLines(const CDiagObj *diagram)
{
    const std::vector<CDiagRel *> symbols = diagram->symbols();
    return std::any_of(symbols.begin(), symbols.end(),
                       [](const CDiagRel *symbol) { return symbol->IsLineSymbol(); });
}

// The relations (type 39) that tie a product shown on the diagram to a flow
// whose relation the diagram shows, once per product symbol.
size_t productTies(const CDiagObj *diagram)
{
    std::set<const CObj *> flows;
    for (CDiagRel *symbol : diagram->symbols()) {
        if (const auto *rel = dynamic_cast<const CDictRel *>(symbol->GetShownElement()))
            flows.insert(rel->m_intermediate);
    }
    size_t ties = 0;
    for (CDiagRel *symbol : diagram->symbols()) {
        const auto *product = dynamic_cast<const CDictObj *>(symbol->GetShownElement());
        if (!product || product->typeId() != 35)
            continue;
        for (const auto *list : {&product->m_outgoing, &product->m_incoming}) {
            for (const CDictRel *rel : *list) {
                const CObj *far = rel->m_source == product ? rel->m_target : rel->m_source;
                ties += rel->typeId() == 39 && flows.count(far) ? 1 : 0;
            }
        }
    }
    return ties;
}

// The project's objects, relations, diagrams and matrices (not symbols).
size_t elementCount(CProjDoc *doc)
{
    size_t count = 0;
    for (const auto &obj : doc->GetObjList())
        count += obj->GetHoldingView() ? 0 : 1;
    return count;
}

// The copy has the original's symbols, each showing an element of the
// target project that the original does not show, of the same name; lines
// join the copy's own rectangles, and a line's relation joins the objects of
// its rectangles.
void expectFaithfulCopy(const CDiagObj *original, const CDiagObj *copy, const CProjDoc *target)
{
    const std::vector<CDiagRel *> before = original->symbols();
    const std::vector<CDiagRel *> after = copy->symbols();
    ASSERT_EQ(after.size(), before.size());
    std::set<const CObj *> originals;
    for (CDiagRel *symbol : before)
        originals.insert(symbol->GetShownElement());
    if (original->root()) {
        ASSERT_NE(copy->root(), nullptr);
        EXPECT_NE(copy->root(), original->root());
        EXPECT_EQ(copy->root()->GetName(), original->root()->GetName());
        EXPECT_TRUE(target->ContainsObj(copy->root()));
    }
    size_t lines = 0;
    for (CDiagRel *symbol : after) {
        EXPECT_EQ(symbol->GetHoldingView(), copy);
        const CObj *shown = symbol->GetShownElement();
        if (!shown)
            continue;
        EXPECT_TRUE(target->ContainsObj(shown)) << qPrintable(shown->GetName());
        EXPECT_EQ(originals.count(shown), 0u) << qPrintable(shown->GetName());
        auto *line = dynamic_cast<CDiagRelLine *>(symbol);
        if (!line)
            continue;
        ++lines;
        ASSERT_TRUE(line->source() && line->target());
        EXPECT_EQ(line->source()->GetHoldingView(), copy);
        EXPECT_EQ(line->target()->GetHoldingView(), copy);
        const auto *rel = dynamic_cast<const CDictRel *>(shown);
        ASSERT_NE(rel, nullptr);
        EXPECT_EQ(static_cast<const CObj *>(rel->m_source), line->source()->GetShownElement());
        EXPECT_EQ(static_cast<const CObj *>(rel->m_target), line->target()->GetShownElement());
    }
    EXPECT_EQ(lines > 0, hasLines(original));
    EXPECT_EQ(productTies(copy), productTies(original));
}

} // namespace

TEST(DiagramPasteTest, APastedDiagramIsACopyOfItsObjectsAndRelations)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    CProjDoc *demo = app.openDemo();
    ASSERT_NE(demo, nullptr);
    std::vector<CDiagObj *> diagrams;
    for (const auto &obj : demo->GetObjList()) {
        if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get()))
            diagrams.push_back(diagram);
    }
    ASSERT_FALSE(diagrams.empty());
    const size_t objects = demo->GetObjList().size();

    for (CDiagObj *original : diagrams) {
        SCOPED_TRACE(qPrintable(original->GetName()));
        const QString name = original->GetName();
        ASSERT_TRUE(app.treeItem(demo, original).isValid());
        ASSERT_TRUE(app.command(CommandId::EditCopy));
        ASSERT_TRUE(app.isEnabled(CommandId::EditPaste));
        ASSERT_TRUE(app.command(CommandId::EditPaste)) << qPrintable(app.prompt().boxTexts());
        const std::vector<CDiagObj *> named = diagramsNamed(demo, name, original->type());
        ASSERT_EQ(named.size(), 2u);
        CDiagObj *copy = named.front() == original ? named.back() : named.front();
        expectFaithfulCopy(original, copy, demo);
    }

    for (size_t i = 0; i < diagrams.size(); ++i)
        ASSERT_TRUE(app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(demo->GetObjList().size(), objects);
}

TEST(DiagramPasteTest, ADiagramCutAndPastedInItsProjectShowsItsObjectsAgain)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    CProjDoc *demo = app.openDemo();
    ASSERT_NE(demo, nullptr);
    CDiagObj *original = diagramWithMostLines(demo);
    ASSERT_NE(original, nullptr);
    const QString name = original->GetName();
    const CObjType *type = original->type();
    std::multiset<const CObj *> shown;
    for (CDiagRel *symbol : original->symbols())
        shown.insert(symbol->GetShownElement());
    const size_t elements = elementCount(demo);
    ASSERT_TRUE(app.treeItem(demo, original).isValid());

    app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
    ASSERT_TRUE(app.command(CommandId::EditCut));
    ASSERT_TRUE(diagramsNamed(demo, name, type).empty());
    ASSERT_TRUE(app.command(CommandId::EditPaste)) << qPrintable(app.prompt().boxTexts());
    const std::vector<CDiagObj *> pasted = diagramsNamed(demo, name, type);
    ASSERT_EQ(pasted.size(), 1u);
    // The objects and relations stayed in the project: the pasted diagram
    // shows them, and nothing was copied.
    std::multiset<const CObj *> shownAgain;
    for (CDiagRel *symbol : pasted.front()->symbols())
        shownAgain.insert(symbol->GetShownElement());
    EXPECT_EQ(shownAgain, shown);
    EXPECT_EQ(elementCount(demo), elements);
}
