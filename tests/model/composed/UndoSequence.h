#pragma once

// Random sequences of what a user does to a project's model in the running
// program (the tree's Add, the property window's name and remark, Delete in
// the tree and on a flow diagram, drops, the diagram's object and relation
// tools, moves of symbols, Cut and Paste, Undo), each on a fresh copy of a
// project, with the checks that the model's undo and journal must pass:
// - after every step, the model saved and read back saves the same bytes;
// - an Undo step gives back the model as it was before the step it undid;
// - after the steps, the project as it lies on disk with the journal beside
//   it, opened and replayed, is the model of the running program;
// - Undo until nothing is left gives the model as it was opened, and the
//   journal then replays to that model;
// - saved, closed and opened again, the project is still that model.
// Models are compared as the project file's "Contents" stream holds them; a
// difference is shown as the lines of the objects that differ.
#include "ComposedApp.h"
#include "SequenceShrink.h"

#include <CDlgDelete.h>
#include <CDlgRelChoice.h>
#include <CDlgSelObj.h>
#include <CRelListCtrl.h>
#include <CTreeModel.h>
#include <CTreeVw.h>
#include <ToolTables.h>
#include <TreeNode.h>

#include <CDictEdit.h>
#include <CListCtrlEx.h>
#include <CPropPageAtt.h>
#include <CPropVw2.h>
#include <CScrEdit.h>

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagRelLine.h>
#include <CDiagRelLineType.h>
#include <CDiagRelRect.h>
#include <CDiagRelType.h>
#include <CDiagVw.h>
#include <CDictVw.h>

#include <CAtrType.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictVwObjType.h>
#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <CProjLogFile.h>

#include <Archive.h>

#include <DlgItem.h>
#include <NumberedMessages.h>

#include <ChildFrame.h>
#include <CommandId.h>
#include <Prompt.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <optional>
#include <set>

namespace UndoSequence {

struct Step
{
    enum Op : uint8_t {
        AddInTree,
        Rename,
        RenameAgain, // the object renamed last: both renames make one step
        Remark,
        DeleteInTree,
        Drop,
        ToolObject,
        ToolRelation,
        Move,
        DeleteSymbols,
        CutPaste,
        Undo,
        Save, // File Save: the undo list goes, its deleted objects with it
        OpCount
    };
    Op op = Undo;
    // Chooses what the step works on among what there is when it runs.
    uint32_t pick = 0;
    bool operator==(const Step &) const = default;
};

inline const char *const OpNames[Step::OpCount] = {
    "add",           "rename", "rename-again",   "remark",    "delete", "drop", "tool-object",
    "tool-relation", "move",   "delete-symbols", "cut-paste", "undo",   "save"};

inline QString describe(const QList<Step> &steps)
{
    QStringList parts;
    for (const Step &step : steps)
        parts << QStringLiteral("%1 %2").arg(QLatin1String(OpNames[step.op])).arg(step.pick);
    return parts.join(QStringLiteral("; "));
}

inline QList<Step> parseSteps(const QString &text)
{
    QList<Step> steps;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        for (int op = 0; op < Step::OpCount && words.size() == 2; ++op) {
            if (words[0] == QLatin1String(OpNames[op]))
                steps.append({Step::Op(op), words[1].toUInt()});
        }
    }
    return steps;
}

// Undo comes as often as a change of the diagram does, so that sequences
// undo partway and go on.
inline QList<Step> randomSteps(int count, uint32_t seed)
{
    static constexpr int Weights[Step::OpCount] = {3, 3, 2, 3, 2, 3, 3, 3, 4, 2, 2, 5, 1};
    int total = 0;
    for (int weight : Weights)
        total += weight;
    QRandomGenerator random(seed);
    QList<Step> steps;
    for (int i = 0; i < count; ++i) {
        int draw = int(random.bounded(total));
        int op = 0;
        while (draw >= Weights[op])
            draw -= Weights[op++];
        steps.append({Step::Op(op), random.bounded(100000u)});
    }
    return steps;
}

// The model as text, an object a line (with its attributes, and a symbol's
// place), for showing where two models differ.
inline QStringList modelLines(const CProjDoc &doc)
{
    QStringList lines;
    lines << QStringLiteral("project \"%1\" %2 objects, date %3")
                 .arg(doc.projectName())
                 .arg(doc.GetObjList().size())
                 .arg(doc.documentDate().days(), 0, 'f', 8);
    for (const auto &obj : doc.GetObjList()) {
        QString line;
        QTextStream out(&line);
        out << obj->runtimeClass()->className << ' ' << obj->id() << " type " << obj->typeId()
            << " \"" << obj->GetName() << "\" status " << obj->m_status << " date "
            << QString::number(obj->GetModifiedDate().days(), 'f', 8);
        if (obj->type()) {
            for (const CAtrType *atr : obj->type()->m_atrTypes) {
                const QString text = obj->GetAtrValueText(atr->m_id);
                if (!text.isEmpty())
                    out << " [" << atr->m_id << "]=" << text;
            }
        }
        if (const auto *symbol = dynamic_cast<const CDiagRel *>(obj.get())) {
            const Rect r = symbol->GetRect();
            out << " shows " << (symbol->GetShownElement() ? symbol->GetShownElement()->id() : 0)
                << " rect " << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
            if (const auto *line = dynamic_cast<const CDiagRelLine *>(symbol)) {
                for (const Point &p : line->polyline().points())
                    out << ' ' << p.x << ':' << p.y;
            }
        }
        lines << line;
    }
    return lines;
}

inline QByteArray contentsOf(CProjDoc *doc)
{
    QByteArray contents;
    QString error;
    if (!doc->StoreContents(&contents, &error))
        return QByteArrayLiteral("not stored: ") + error.toUtf8();
    return contents;
}

// The contents read into a document of their own, as opening the file does.
inline std::unique_ptr<CProjDoc> readBack(const QByteArray &contents, QString *error)
{
    auto doc = std::make_unique<CProjDoc>();
    doc->setReadOnly(false);
    if (!doc->LoadContents(contents, QStringLiteral("Contents"), error))
        return nullptr;
    return doc;
}

// The model lines only one of the two models has.
inline QStringList linesOnlyInOne(const QStringList &was, const QStringList &is)
{
    const QSet<QString> wasSet(was.begin(), was.end());
    const QSet<QString> isSet(is.begin(), is.end());
    QStringList out;
    for (const QString &line : was) {
        if (!isSet.contains(line) && out.size() < 16)
            out << QStringLiteral("  expected: ") + line;
    }
    for (const QString &line : is) {
        if (!wasSet.contains(line) && out.size() < 32)
            out << QStringLiteral("  found:    ") + line;
    }
    return out;
}

// Where two models differ, as the lines only one of them has; empty when the
// contents are the same.
inline QString differenceOf(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual)
        return {};
    QString error;
    const std::unique_ptr<CProjDoc> a = readBack(expected, &error);
    const std::unique_ptr<CProjDoc> b = readBack(actual, &error);
    if (!a || !b)
        return QStringLiteral("a model does not read back: ") + error;
    const QStringList was = modelLines(*a);
    const QStringList is = modelLines(*b);
    QStringList out = linesOnlyInOne(was, is);
    // The same objects in another order.
    for (qsizetype i = 0; out.isEmpty() && i < std::min(was.size(), is.size()); ++i) {
        if (was[i] != is[i]) {
            out << QStringLiteral("  in list order, expected: ") + was[i];
            out << QStringLiteral("  found:                   ") + is[i];
        }
    }
    if (out.isEmpty()) {
        qsizetype at = 0;
        while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
            ++at;
        out << QStringLiteral("  the contents differ from byte %1 (of %2 and %3)")
                   .arg(at)
                   .arg(expected.size())
                   .arg(actual.size());
    }
    return out.join(QLatin1Char('\n'));
}

// Every object as the journal writes a created one (its compact body, which
// names other objects by id), with its class and id, sorted: a replayed
// journal creates objects in the order of its records, which need not be
// the order in which they entered the list, so the replay is compared
// object by object.
inline QStringList objectBodies(const CProjDoc &doc)
{
    QStringList bodies;
    for (const auto &obj : doc.GetObjList()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        obj->SerializeBody(ar);
        ar.flush();
        bodies << QStringLiteral("%1 %2 %3")
                      .arg(QLatin1String(obj->runtimeClass()->className))
                      .arg(obj->id(), 8, 10, QLatin1Char('0'))
                      .arg(QString::fromLatin1(bytes.toHex()));
    }
    bodies.sort();
    return bodies;
}

// What drawing measures and stores outside undo: a line's label rectangles
// and its bounds (the labels' texts, the line's points and the rest stay).
inline void forgetDrawnMeasures(CProjDoc &doc)
{
    for (const auto &obj : doc.GetObjList()) {
        if (auto *line = dynamic_cast<CDiagRelLine *>(obj.get())) {
            line->setLabel(0, std::nullopt);
            line->setLabel(1, std::nullopt);
            line->m_rect = Rect();
        }
    }
}

// Where two projects' objects differ, whatever the order of their lists and
// whenever their lines were last drawn: the model lines of the objects whose
// bodies differ.
inline QString bodiesDifference(CProjDoc &expectedDoc, CProjDoc &actualDoc)
{
    QString error;
    const std::unique_ptr<CProjDoc> expected = readBack(contentsOf(&expectedDoc), &error);
    const std::unique_ptr<CProjDoc> actual = readBack(contentsOf(&actualDoc), &error);
    if (!expected || !actual)
        return QStringLiteral("a model does not read back: ") + error;
    forgetDrawnMeasures(*expected);
    forgetDrawnMeasures(*actual);
    const QStringList was = objectBodies(*expected);
    const QStringList is = objectBodies(*actual);
    if (was == is && expected->documentDate().days() == actual->documentDate().days()
        && expected->projectName() == actual->projectName())
        return {};
    QStringList out = linesOnlyInOne(modelLines(*expected), modelLines(*actual));
    for (qsizetype i = 0; out.isEmpty() && i < std::min(was.size(), is.size()); ++i) {
        if (was[i] != is[i]) {
            qsizetype at = 0;
            while (at < was[i].size() && at < is[i].size() && was[i][at] == is[i][at])
                ++at;
            const qsizetype from =
                std::max<qsizetype>(at - 60, was[i].indexOf(QLatin1Char(' '), 0));
            out << QStringLiteral("  body of %1 differs at hex digit %2:")
                       .arg(was[i].section(QLatin1Char(' '), 0, 1))
                       .arg(at);
            out << QStringLiteral("  expected: ...") + was[i].mid(from, 160);
            out << QStringLiteral("  found:    ...") + is[i].mid(from, 160);
        }
    }
    if (out.isEmpty())
        out << QStringLiteral("  the project's own date or name differs");
    return out.join(QLatin1Char('\n'));
}

class Runner
{
public:
    static constexpr int NotOpened = -2;

    // The project file is copied for each run; the steps' diagram is its
    // first flow diagram that the activity tool draws on.
    Runner(ComposedApp &app, const QString &project) : m_app(app), m_pristine(project)
    {
        m_app.prompt().dialogs = [this](QDialog &dialog) { return answer(dialog); };
    }
    ~Runner()
    {
        closeProject();
        m_app.prompt().dialogs = nullptr;
    }
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;

    // The index of the step after which a check failed (the last step's for
    // the checks after the steps), -1 when all passed, NotOpened when the
    // copy could not be opened.
    int run(const QList<Step> &steps, QString *difference)
    {
        difference->clear();
        if (!openFreshCopy(difference))
            return NotOpened;
        const int failed = runOnCopy(steps, difference);
        if (qEnvironmentVariableIsSet("KALV_UNDO_TRACE")) {
            std::fprintf(stderr, "run %d: failed at %d: %s\n", m_run, failed,
                         qPrintable(*difference));
            std::fflush(stderr);
        }
        closeProject();
        return failed;
    }

    QList<Step> shrink(const QList<Step> &failing,
                       std::chrono::milliseconds budget = std::chrono::minutes(3))
    {
        QString ignored;
        return SequenceShrink::shrinkSequence(
            failing, [&](const QList<Step> &steps) { return run(steps, &ignored); }, budget);
    }

    int stepsRun() const { return m_stepsRun; }
    // How many steps of each kind changed the model (the others found
    // nothing to work on, or were refused).
    QString changesMade() const
    {
        QStringList counts;
        for (int op = 0; op < Step::OpCount; ++op)
            counts << QStringLiteral("%1 %2").arg(QLatin1String(OpNames[op])).arg(m_changed[op]);
        return counts.join(QStringLiteral(", "));
    }

private:
    static constexpr int ActivityTool = 33029;

    int runOnCopy(const QList<Step> &steps, QString *difference)
    {
        // The model at each depth of the undo list, as far as known: an
        // Undo must give back the one below.
        QList<std::optional<QByteArray>> levels{liveContents()};
        QByteArray opened = *levels.front();
        for (int i = 0; i < steps.size(); ++i) {
            const int before = int(levels.size()) - 1;
            const QByteArray was = levels.back().value_or(QByteArray());
            apply(steps[i]);
            ++m_stepsRun;
            const QByteArray now = liveContents();
            if (now != was)
                ++m_changed[steps[i].op];
            QString error;
            const std::unique_ptr<CProjDoc> reread = readBack(now, &error);
            if (!reread) {
                *difference = QStringLiteral("the model saved does not read back: ") + error;
                return i;
            }
            const QString roundTrip = differenceOf(now, contentsOf(reread.get()));
            if (!roundTrip.isEmpty()) {
                *difference =
                    QStringLiteral("the model saved and read back saves otherwise:\n") + roundTrip;
                return i;
            }
            const int depth = int(m_doc->undoTrxCount());
            if (steps[i].op == Step::Save && depth == 0) {
                // Saved: what undo can give back starts here.
                const QString saved = savedCopyDifference();
                if (!saved.isEmpty()) {
                    *difference = QStringLiteral("the saved project opens otherwise:\n") + saved;
                    return i;
                }
                levels = {now};
                opened = now;
                continue;
            }
            if (depth < before && levels[depth]) {
                const QString undone = differenceOf(*levels[depth], now);
                if (!undone.isEmpty()) {
                    *difference =
                        QStringLiteral("undo did not give back the model before the step:\n")
                        + undone;
                    return i;
                }
            }
            levels.resize(depth + 1);
            if (depth >= before)
                levels[depth] = now;
        }
        const int last = int(steps.size()) - 1;
        *difference = replayedDifference(QStringLiteral("the changes"));
        if (difference->isEmpty())
            *difference = undoAllDifference(levels);
        if (difference->isEmpty())
            *difference = replayedDifference(QStringLiteral("every change undone"));
        if (difference->isEmpty())
            *difference = reopenedDifference(opened);
        return difference->isEmpty() ? -1 : std::max(last, 0);
    }

    // A copy of the project file just saved, opened, against the running
    // program's model.
    QString savedCopyDifference()
    {
        const QString folder =
            QDir(m_app.workFolder()).filePath(QStringLiteral("saved%1").arg(m_run));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString project = folder + QStringLiteral("/Saved.prj");
        if (!QFile::copy(m_project, project))
            return QStringLiteral("the saved project was not copied");
        CProjDoc *saved = m_app.open(project);
        if (!saved)
            return QStringLiteral("not opened: ") + m_app.prompt().boxTexts();
        const QString difference = bodiesDifference(*m_doc, *saved);
        closeProject(saved);
        QDir(folder).removeRecursively();
        return difference;
    }

    // The project as on disk with its journal, opened elsewhere with the
    // journal replayed, against the running program's model.
    QString replayedDifference(const QString &what)
    {
        const QString folder =
            QDir(m_app.workFolder()).filePath(QStringLiteral("replay%1").arg(m_run));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString project = folder + QStringLiteral("/Replay.prj");
        if (!QFile::copy(m_project, project))
            return QStringLiteral("the project was not copied for the replay");
        const QString journal = CProjLogFile::PathForProject(m_project);
        if (QFile::exists(journal))
            QFile::copy(journal, CProjLogFile::PathForProject(project));
        m_app.prompt().boxAnswers = {MsgBox::IdYes};
        CProjDoc *replayed = m_app.open(project);
        m_app.prompt().boxAnswers.clear();
        if (!replayed)
            return QStringLiteral("the copy with the journal (%1) did not open: %2")
                .arg(what, m_app.prompt().boxTexts());
        const QString difference = bodiesDifference(*m_doc, *replayed);
        closeProject(replayed);
        QDir(folder).removeRecursively();
        if (difference.isEmpty())
            return {};
        return QStringLiteral("the journal replayed (%1) gives another model:\n").arg(what)
               + difference;
    }

    QString undoAllDifference(const QList<std::optional<QByteArray>> &levels)
    {
        activateDiagram();
        for (int depth = int(m_doc->undoTrxCount()); depth > 0; --depth) {
            if (!m_app.menuCommand(CommandId::EditUndo))
                return QStringLiteral("Undo was not offered with %1 steps left").arg(depth);
            const int now = int(m_doc->undoTrxCount());
            if (now != depth - 1)
                return QStringLiteral("Undo left %1 steps of %2").arg(now).arg(depth);
            if (now < levels.size() && levels[now]) {
                const QString difference = differenceOf(*levels[now], liveContents());
                if (!difference.isEmpty())
                    return QStringLiteral("undo all: step %1 did not give back its model:\n")
                               .arg(depth)
                           + difference;
            }
        }
        if (m_app.isEnabled(CommandId::EditUndo))
            return QStringLiteral("Undo is still offered with nothing left to undo");
        return {};
    }

    QString reopenedDifference(const QByteArray &expected)
    {
        if (!m_app.command(CommandId::FileSave))
            return QStringLiteral("the project was not saved: ") + m_app.prompt().boxTexts();
        closeProject();
        m_doc = m_app.open(m_project);
        if (!m_doc)
            return QStringLiteral("the saved project did not open: ") + m_app.prompt().boxTexts();
        m_view = openDiagram(m_doc, m_diagramId);
        if (!m_view)
            return QStringLiteral("the diagram of the saved project did not open");
        const QString difference = differenceOf(expected, liveContents());
        return difference.isEmpty()
                   ? QString()
                   : QStringLiteral("saved and opened again, the model differs:\n") + difference;
    }

    bool openFreshCopy(QString *difference)
    {
        // Folders are never used twice: a run's copy is its own.
        static int runs = 0;
        m_run = ++runs;
        const QString folder =
            QDir(m_app.workFolder()).filePath(QStringLiteral("run%1").arg(m_run));
        QDir().mkpath(folder);
        m_project = folder + QStringLiteral("/Run.prj");
        QFile::copy(m_pristine, m_project);
        QFile::setPermissions(m_project, QFile::ReadOwner | QFile::WriteOwner);
        m_doc = m_app.open(m_project);
        if (!m_doc) {
            *difference = QStringLiteral("not opened: ") + m_app.prompt().boxTexts();
            return false;
        }
        for (const auto &obj : m_doc->GetObjList()) {
            auto *diagram = dynamic_cast<CDiagObj *>(obj.get());
            const auto *type =
                diagram ? dynamic_cast<const CDictVwObjType *>(diagram->type()) : nullptr;
            if (type && !type->IsGenKind1Or2() && FindToolType(diagram->type(), ActivityTool)) {
                m_diagram = diagram;
                break;
            }
        }
        if (!m_diagram) {
            *difference = QStringLiteral("no flow diagram");
            return false;
        }
        m_diagramId = m_diagram->id();
        m_view = openDiagram(m_doc, m_diagramId);
        if (!m_view) {
            *difference = QStringLiteral("the flow diagram did not open");
            return false;
        }
        m_renamedId = 0;
        m_app.prompt().boxes.clear();
        return true;
    }

    // A line's label rectangles are measured anew whenever the line is
    // drawn: the diagram is drawn before its model is taken, as a screen
    // would have drawn it by then.
    QByteArray liveContents()
    {
        if (m_view)
            m_view->viewport()->grab();
        return contentsOf(m_doc);
    }

    // The diagram opened from its tree item, in a window of a fixed size.
    // Every model compared has had it open: opening it settles what its
    // lines' stored rectangles hold.
    CDiagVw *openDiagram(CProjDoc *doc, int32_t diagramId)
    {
        return m_app.openDiagram(doc, dynamic_cast<CDiagObj *>(doc->FindObjInListById(diagramId)));
    }

    void closeProject(CProjDoc *doc)
    {
        doc->OnCloseDocument();
        ComposedApp::processEvents();
    }
    void closeProject()
    {
        if (m_doc)
            closeProject(m_doc);
        m_doc = nullptr;
        m_diagram = nullptr;
        m_view = nullptr;
    }

    // Every dialog of a step: the name typed, the first relation offered,
    // Delete agreed to (from the dictionary too, when the step says so).
    int answer(QDialog &dialog)
    {
        if (auto *input = qobject_cast<QInputDialog *>(&dialog)) {
            input->setTextValue(m_typedName);
            return int(QDialog::Accepted);
        }
        if (auto *select = qobject_cast<CDlgSelObj *>(&dialog)) {
            select->nameEdit()->selectAll();
            QTest::keyClicks(select->nameEdit(), m_typedName);
            select->buttons()->button(QDialogButtonBox::Ok)->click();
            return select->result();
        }
        if (auto *choice = qobject_cast<CDlgRelChoice *>(&dialog)) {
            if (choice->list()->topLevelItemCount() == 0)
                return int(QDialog::Rejected);
            choice->list()->topLevelItem(0)->setSelected(true);
            choice->buttons()->button(QDialogButtonBox::Ok)->click();
            return choice->result();
        }
        if (qobject_cast<CDlgDelete *>(&dialog)) {
            QWidget *also = GetDlgItem(&dialog, CDlgDelete::IdAlsoDict);
            if (also && also->isVisibleTo(&dialog))
                static_cast<QAbstractButton *>(also)->setChecked(m_alsoFromDictionary);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    }

    void apply(const Step &step)
    {
        // A sequence that ends the process (a crash) is told by the steps
        // printed before it.
        static const bool traced = qEnvironmentVariableIsSet("KALV_UNDO_TRACE");
        if (traced) {
            std::fprintf(stderr, "run %d: %s\n", m_run, qPrintable(describe({step})));
            std::fflush(stderr);
        }
        m_typedName = QStringLiteral("N%1").arg(step.pick % 1000);
        m_alsoFromDictionary = step.pick % 2 == 1;
        switch (step.op) {
        case Step::AddInTree:
            addInTree(step.pick);
            break;
        case Step::Rename:
            rename(nthObject(step.pick), step.pick);
            break;
        case Step::RenameAgain:
            rename(dynamic_cast<CDictObj *>(m_doc->FindObjInListById(m_renamedId)), step.pick);
            break;
        case Step::Remark:
            remark(nthObject(step.pick), step.pick);
            break;
        case Step::DeleteInTree:
            deleteInTree(nthObject(step.pick));
            break;
        case Step::Drop:
            drop(step.pick);
            break;
        case Step::ToolObject:
            toolObject(step.pick);
            break;
        case Step::ToolRelation:
            toolRelation(step.pick);
            break;
        case Step::Move:
            move(step.pick);
            break;
        case Step::DeleteSymbols:
            deleteSymbols(step.pick);
            break;
        case Step::CutPaste:
            cutPaste(step.pick);
            break;
        case Step::Undo:
            activateDiagram();
            m_app.menuCommand(CommandId::EditUndo);
            break;
        case Step::Save:
            activateDiagram();
            m_app.command(CommandId::FileSave);
            break;
        default:
            break;
        }
        ComposedApp::processEvents();
        // A refusal's message is shown once; the next step starts clean.
        ResetMsg();
    }

    // The dictionary objects (no diagrams), in list order.
    std::vector<CDictObj *> dictionaryObjects() const
    {
        std::vector<CDictObj *> found;
        for (const auto &obj : m_doc->GetObjList()) {
            auto *dict = dynamic_cast<CDictObj *>(obj.get());
            if (dict && !dynamic_cast<CDictVwObj *>(dict))
                found.push_back(dict);
        }
        return found;
    }
    CDictObj *nthObject(uint32_t pick) const
    {
        const std::vector<CDictObj *> objects = dictionaryObjects();
        return objects.empty() ? nullptr : objects[pick % objects.size()];
    }
    std::vector<CDiagRelRect *> rects() const
    {
        std::vector<CDiagRelRect *> found;
        for (CDiagRel *symbol : m_diagram->symbols()) {
            if (auto *rect = dynamic_cast<CDiagRelRect *>(symbol))
                found.push_back(rect);
        }
        return found;
    }

    // The tree's Add on a type's group.
    void addInTree(uint32_t pick)
    {
        CTreeVw *tree = m_app.tree(m_doc);
        if (!tree || !tree->model())
            return;
        CTreeModel *model = tree->model();
        const QModelIndex root = model->rootIndex();
        model->fill(root);
        std::vector<int32_t> types;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const TreeNode *node = model->node(model->index(row, 0, root));
            if (node && node->kind == TreeNode::Kind::Type && node->type)
                types.push_back(node->type->m_id);
        }
        if (types.empty())
            return;
        const QModelIndex group = m_app.treeGroup(m_doc, types[pick % types.size()]);
        if (group.isValid() && m_app.enabledContextCommands(m_doc, group).contains(CTreeVw::CmdAdd))
            m_app.contextCommand(m_doc, group, CTreeVw::CmdAdd);
    }

    CPropVw2 *openProperties(CObj *obj)
    {
        const QModelIndex item = obj ? m_app.treeItem(m_doc, obj) : QModelIndex();
        if (!item.isValid() || !m_app.contextCommand(m_doc, item, CTreeVw::CmdProperties))
            return nullptr;
        ComposedApp::processEvents();
        auto *view = qobject_cast<CPropVw2 *>(m_doc->propertyView());
        return view && view->modelElement() == obj ? view : nullptr;
    }

    // The name typed in the property window, Enter stores it.
    void rename(CDictObj *obj, uint32_t pick)
    {
        CPropVw2 *view = openProperties(obj);
        if (!view)
            return;
        m_renamedId = obj->id();
        view->nameEdit()->setFocus();
        view->nameEdit()->selectAll();
        QTest::keyClicks(view->nameEdit(), QStringLiteral("R%1").arg(pick % 100));
        QTest::keyClick(view->nameEdit(), Qt::Key_Return);
    }

    // The remark typed in the attribute grid, Enter stores it.
    void remark(CDictObj *obj, uint32_t pick)
    {
        constexpr int32_t Remark = 119;
        CPropVw2 *view = openProperties(obj);
        if (!view || !view->attributesPage())
            return;
        view->sheet()->setCurrentWidget(view->attributesPage());
        CListCtrlEx *grid = view->attributesPage()->grid();
        const int row = grid->listRowOf(Remark);
        if (row < 0)
            return;
        grid->window()->activateWindow();
        const QRect cell = grid->visualRect(grid->indexFromItem(grid->topLevelItem(row), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ComposedApp::processEvents();
        auto *edit = qobject_cast<CScrEdit *>(grid->editor());
        if (!edit)
            return;
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("remark %1").arg(pick % 100));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void deleteInTree(CDictObj *obj)
    {
        if (obj && m_app.treeItem(m_doc, obj).isValid())
            m_app.command(CommandId::EditClear);
    }

    void activateDiagram()
    {
        if (ChildFrame *frame = m_view->GetParentFrame())
            frame->ActivateFrame();
        m_view->setFocus();
        ComposedApp::processEvents();
    }

    // The pixel of a model point, scrolled into the window.
    QPoint pixelOf(const Point &logical) { return ComposedApp::diagramPixel(m_view, logical); }

    // A pixel with room for a symbol around it, searched from a place the
    // pick chooses.
    QPoint emptyPixel(uint32_t pick)
    {
        const Rect &e = m_diagram->extent();
        std::vector<Point> free;
        for (int y = e.top - 1440; y > e.bottom + 1440; y -= 720) {
            for (int x = e.left + 1440; x < e.right - 1440; x += 720) {
                const Rect probe(x - 900, y + 600, x + 900, y - 600);
                if (!m_diagram->FindSymbolInRect(probe, nullptr, nullptr, nullptr))
                    free.emplace_back(x, y);
            }
        }
        return free.empty() ? QPoint() : pixelOf(free[pick % free.size()]);
    }

    void drag(const QPoint &from, const QPoint &to)
    {
        QWidget *vp = m_view->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(vp, from + (to - from) * i / 4);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    }

    // One or two dictionary objects dragged from the tree onto the diagram.
    void drop(uint32_t pick)
    {
        activateDiagram();
        const QPoint at = emptyPixel(pick);
        // Mostly objects the diagram draws (of its activity tool's type).
        std::vector<CDictObj *> objects = dictionaryObjects();
        const auto *tool =
            dynamic_cast<const CDiagRelType *>(FindToolType(m_diagram->type(), ActivityTool));
        if (tool && pick % 4 != 0) {
            std::erase_if(objects,
                          [&](const CDictObj *obj) { return obj->type() != tool->m_dictType; });
        }
        if (at.isNull() || objects.empty())
            return;
        std::vector<CObj *> dropped{objects[pick % objects.size()]};
        if (pick % 3 == 0)
            dropped.push_back(objects[(pick / 3) % objects.size()]);
        if (dropped.size() == 2 && dropped[0] == dropped[1])
            dropped.pop_back();
        ComposedApp::dropObjects(m_view->viewport(), m_doc, dropped, at);
    }

    void toolObject(uint32_t pick)
    {
        activateDiagram();
        const QPoint at = emptyPixel(pick);
        if (at.isNull() || !m_app.toolBarCommand(ActivityTool))
            return;
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at);
    }

    // A line drawn from one rectangle to the first after it that a line
    // type of the diagram joins it to.
    void toolRelation(uint32_t pick)
    {
        activateDiagram();
        const std::vector<CDiagRelRect *> all = rects();
        if (all.size() < 2)
            return;
        CDiagRelRect *a = all[pick % all.size()];
        for (size_t step = 1; step < all.size(); ++step) {
            CDiagRelRect *b = all[(pick / all.size() + step) % all.size()];
            CDiagRelRect *from = nullptr;
            CDiagRelRect *to = nullptr;
            CDiagRelLineType *lineType = nullptr;
            const bool refused =
                a == b
                || CDiagRelLine::ValidateNewRelationLine(m_diagram, a->GetCenter(), b->GetCenter(),
                                                         nullptr, &from, &to, &lineType)
                || from != a || to != b;
            ResetMsg();
            if (refused)
                continue;
            if (!m_app.toolBarCommand(CDiagVw::CmdAddRelation))
                return;
            const QPoint start = pixelOf(a->GetCenter());
            drag(start, m_view->LPtoDP(b->GetCenter()).toQPoint());
            return;
        }
    }

    // A rectangle dragged by a distance the pick chooses.
    void move(uint32_t pick)
    {
        activateDiagram();
        const std::vector<CDiagRelRect *> all = rects();
        if (all.empty())
            return;
        CDiagRelRect *rect = all[pick % all.size()];
        m_view->Deselect(nullptr);
        const QPoint from = pixelOf(rect->GetCenter());
        const QPoint by(int(pick / 7 % 121) - 60, int(pick / 900 % 121) - 60);
        drag(from, from + by);
    }

    // One or two symbols selected, Delete (from the dictionary too when the
    // pick is odd).
    void deleteSymbols(uint32_t pick)
    {
        activateDiagram();
        const std::vector<CDiagRel *> all = m_diagram->symbols();
        if (all.empty())
            return;
        m_view->Deselect(nullptr);
        m_view->Select(all[pick % all.size()], CDiagVw::SelClearFirst);
        if (pick % 5 == 0)
            m_view->Select(all[(pick / 5) % all.size()], 0);
        if (!m_view->GetSelectedSymbols().empty())
            m_app.command(CommandId::EditClear);
    }

    // Rectangles without lines selected, cut and pasted back (a copy could
    // not come back: its objects are on the diagram already).
    void cutPaste(uint32_t pick)
    {
        activateDiagram();
        std::vector<CDiagRelRect *> loose;
        for (CDiagRelRect *rect : rects()) {
            if (rect->m_outgoing.empty() && rect->m_incoming.empty())
                loose.push_back(rect);
        }
        if (loose.empty())
            return;
        m_view->Deselect(nullptr);
        m_view->Select(loose[pick % loose.size()], CDiagVw::SelClearFirst);
        if (pick % 3 == 0)
            m_view->Select(loose[(pick / 3) % loose.size()], 0);
        m_alsoFromDictionary = false;
        if (m_app.command(CommandId::EditCut))
            m_app.command(CommandId::EditPaste);
    }

    ComposedApp &m_app;
    QString m_pristine;
    QString m_project; // this run's copy
    int m_run = 0;
    int m_stepsRun = 0;
    int m_changed[Step::OpCount] = {};
    CProjDoc *m_doc = nullptr;
    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    int32_t m_diagramId = 0;
    int32_t m_renamedId = 0;
    // What the dialogs of the running step are answered with.
    QString m_typedName;
    bool m_alsoFromDictionary = false;
};

} // namespace UndoSequence
