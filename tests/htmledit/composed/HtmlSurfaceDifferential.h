#pragma once

// The check that the editor's surface never parts from its trees: random
// sequences of what a user does (keys, selections by keys and by mouse,
// pastes, formatting, table commands, undo and redo) go through the real
// surface of an editor view, and after every step each document's DOM, read
// back from the surface, is compared with the tree's serialisation read by
// the same engine's parser (so both sides pass one HTML reader, and content
// the reader would move shows as a difference). A failing sequence is shrunk
// by replaying it on the page anew without stretches of its steps, keeping
// out those without which it still fails.
#include "SequenceShrink.h"
#include "HtmlEditorFixture.h"

#include <CommandId.h>
#include <HtmlEditCommandTable.h>
#include <HtmlSurfaceIds.h>

#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMimeData>

#include <functional>
#include <iterator>
#include <random>

namespace SurfaceDifferential {

struct Step
{
    enum Kind {
        Type,
        Enter,
        Backspace,
        Delete,
        Move,
        ShiftMove,
        Click,
        Paste,
        Command,
        Undo,
        Redo,
        KindCount
    };
    Kind kind = Type;
    int a = 0; // the letter, the key of a move, the fragment, the command
    int b = 0; // a click's place
    QString describe() const;
};

// Moves of the caret, with and without Shift.
inline const Qt::Key MoveKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                   Qt::Key_Down, Qt::Key_Home,  Qt::Key_End};
// What a paste brings: text, blocks, own elements, rows.
inline const char *const Fragments[] = {
    "pasted",
    "<b>bold</b> and plain",
    "<p>a paragraph</p>",
    "<p>one</p><p>two</p>",
    "<zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"7\">Unit 7</zun:atr>",
    "<ul><li>item</li></ul>",
    "<tr><td>row</td></tr>",
    "<table><tr><td>x</td></tr></table>",
};
// Formatting and table commands, by id.
inline const int Commands[] = {
    CmdBold, CmdItalic, CmdUnderline, CmdBulletList, CmdIndent, CmdOutdent, CmdAlignCenter,
    33285, // Select Table
    33279, // Row Above
    33292, // Row Below
    33282, // Column Left
    33291, // Column Right
    33283, // Delete Row
    33284, // Delete Column
    33293, // Merge Right
    33294, // Split Cell
};

inline QString Step::describe() const
{
    switch (kind) {
    case Type:
        return QStringLiteral("type '%1'").arg(QChar(u'a' + a % 26));
    case Enter:
        return QStringLiteral("Enter");
    case Backspace:
        return QStringLiteral("Backspace");
    case Delete:
        return QStringLiteral("Delete");
    case Move:
    case ShiftMove:
        return QStringLiteral("%1key %2")
            .arg(kind == ShiftMove ? QStringLiteral("Shift+") : QString())
            .arg(int(MoveKeys[a % std::size(MoveKeys)]), 0, 16);
    case Click:
        return QStringLiteral("click at %1%,%2%").arg(a % 100).arg(b % 100);
    case Paste:
        return QStringLiteral("paste %1").arg(QLatin1String(Fragments[a % std::size(Fragments)]));
    case Command:
        return QStringLiteral("command %1").arg(Commands[a % std::size(Commands)]);
    case Undo:
        return QStringLiteral("Undo");
    case Redo:
        return QStringLiteral("Redo");
    default:
        return QStringLiteral("?");
    }
}

// The steps of a sequence as `Runner::describe` prints it, so that a
// failure's printed sequence can be kept as a regression case; a step not
// understood ends the list there.
inline QList<Step> parseSteps(const QString &text)
{
    QList<Step> steps;
    for (QString part : text.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        Step step;
        bool known = true;
        const auto indexOf = [](const auto &table, const auto &value) {
            const auto at = std::find(std::begin(table), std::end(table), value);
            return at == std::end(table) ? -1 : int(at - std::begin(table));
        };
        if (part.startsWith(QLatin1String("type '")) && part.size() >= 7) {
            step = {Step::Type, part.at(6).unicode() - u'a'};
        } else if (part == QLatin1String("Enter")) {
            step.kind = Step::Enter;
        } else if (part == QLatin1String("Backspace")) {
            step.kind = Step::Backspace;
        } else if (part == QLatin1String("Delete")) {
            step.kind = Step::Delete;
        } else if (part == QLatin1String("Undo")) {
            step.kind = Step::Undo;
        } else if (part == QLatin1String("Redo")) {
            step.kind = Step::Redo;
        } else if (part.startsWith(QLatin1String("key "))
                   || part.startsWith(QLatin1String("Shift+key "))) {
            const int key = part.mid(part.indexOf(QLatin1String("key ")) + 4).toInt(nullptr, 16);
            step = {part.startsWith(QLatin1Char('S')) ? Step::ShiftMove : Step::Move,
                    indexOf(MoveKeys, Qt::Key(key))};
            known = step.a >= 0;
        } else if (part.startsWith(QLatin1String("click at "))) {
            const QStringList at = part.mid(9).remove(QLatin1Char('%')).split(QLatin1Char(','));
            step = {Step::Click, at.value(0).toInt(), at.value(1).toInt()};
        } else if (part.startsWith(QLatin1String("paste "))) {
            step = {Step::Paste, -1};
            for (int i = 0; i < int(std::size(Fragments)); ++i) {
                if (part.mid(6) == QLatin1String(Fragments[i]))
                    step.a = i;
            }
            known = step.a >= 0;
        } else if (part.startsWith(QLatin1String("command "))) {
            step = {Step::Command, indexOf(Commands, part.mid(8).toInt())};
            known = step.a >= 0;
        } else {
            known = false;
        }
        if (!known)
            break;
        steps.append(step);
    }
    return steps;
}

inline QList<Step> randomSteps(int count, unsigned seed)
{
    std::mt19937 random(seed);
    // Typing and moving are what users do most.
    const int weights[Step::KindCount] = {30, 5, 6, 6, 14, 8, 8, 6, 9, 5, 3};
    std::discrete_distribution<int> kind(std::begin(weights), std::end(weights));
    QList<Step> steps;
    for (int i = 0; i < count; ++i)
        steps.append({Step::Kind(kind(random)), int(random() % 1000), int(random() % 1000)});
    return steps;
}

// The canonical form of a document's body, from the surface and from the
// tree's serialisation read by the same engine: one line per element (its
// name and sorted attributes) and per run of text (white space collapsed),
// indented by depth; white space at a run's ends, which no reader shows, is
// left out. A picture's source is left out: the surface holds the sources of
// pictures far below the view back until they come near.
inline const char *const CanonScript = R"JS(
(function (path, treeHtml) {
  var inner = window.kalvEditor.internals;
  var entry = null;
  for (var i = 0; i < inner.documents.length; ++i)
    if (inner.pathOf(inner.documents[i].doc) === path) entry = inner.documents[i];
  if (!entry) return ['no document ' + path];
  function canon(root) {
    var lines = [];
    function walk(node, depth) {
      var pad = new Array(depth + 1).join(' ');
      var text = '';
      for (var c = node.firstChild; c; c = c.nextSibling) {
        if (c.nodeType === 3) { text += c.data; continue; }
        flush(pad, text);
        text = '';
        if (c.nodeType !== 1) continue;
        var attrs = [];
        for (var a = 0; a < c.attributes.length; ++a) {
          var at = c.attributes[a];
          if (c.localName === 'img' && at.name === 'src') continue;
          attrs.push(at.name + '=' + JSON.stringify(at.value));
        }
        attrs.sort();
        lines.push(pad + '<' + c.localName + (attrs.length ? ' ' + attrs.join(' ') : '') + '>');
        walk(c, depth + 1);
      }
      flush(pad, text);
    }
    function flush(pad, text) {
      text = text.replace(/[ \t\r\n]+/g, ' ').replace(/^ | $/g, '');
      if (text !== '') lines.push(pad + '"' + text + '"');
    }
    if (root) walk(root, 0);
    return lines;
  }
  var live = canon(entry.doc.body);
  var read = canon(new DOMParser().parseFromString(treeHtml, 'text/html').body);
  for (var k = 0; k < Math.max(live.length, read.length); ++k) {
    if (live[k] !== read[k])
      return ['line ' + k + ': surface ' + JSON.stringify(live.slice(Math.max(0, k - 3), k + 3))
              + ' tree ' + JSON.stringify(read.slice(Math.max(0, k - 3), k + 3))];
  }
  return [];
})
)JS";

class Runner
{
public:
    // Opens the page anew for each run: `open` gives its view, ready.
    explicit Runner(ComposedApp &app, std::function<CHtmlEditViewZun2 *()> open)
        : m_app(app), m_open(std::move(open))
    {}

    // The view of the last run closes with the runner, unsaved: the next
    // page opens from the site's browser.
    ~Runner() { close(); }
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;

    // Runs the steps on a fresh view; the first step after which the
    // surface and a tree differ (-1: none; NotOpened: the page did not
    // open), with the difference. The check follows every step, or with
    // KALV_DIFFERENTIAL_CHECK_EVERY=<n> every n-th step and the last: the
    // steps between go on while the page's reports and the program's
    // patches of the ones before are still on their way.
    static constexpr int NotOpened = -2;
    int run(const QList<Step> &steps, QString *difference)
    {
        CHtmlEditViewZun2 *view = fresh();
        if (!view) {
            *difference = QStringLiteral("the page did not open");
            return NotOpened;
        }
        const int checkEvery =
            std::max(1, qEnvironmentVariableIntValue("KALV_DIFFERENTIAL_CHECK_EVERY"));
        for (int i = 0; i < steps.size(); ++i) {
            apply(view, steps[i]);
            ++m_stepsRun;
            if ((i + 1) % checkEvery != 0 && i + 1 < steps.size())
                continue;
            *difference = differenceOf(view);
            if (!difference->isEmpty())
                return i;
        }
        return -1;
    }

    // A short failing sequence made from a failing one, each try run on
    // the page anew, within the time given (SequenceShrink.h).
    QList<Step> shrink(const QList<Step> &steps,
                       std::chrono::milliseconds budget = std::chrono::minutes(2))
    {
        QString difference;
        return SequenceShrink::shrinkSequence(
            steps, [&](const QList<Step> &fewer) { return run(fewer, &difference); }, budget);
    }

    static QString describe(const QList<Step> &steps)
    {
        QStringList lines;
        for (const Step &step : steps)
            lines << step.describe();
        return lines.join(QStringLiteral("; "));
    }

    int stepsRun() const { return m_stepsRun; }
    CHtmlEditViewZun2 *view() const { return m_view; }

    // The first difference between the surface's documents and the trees,
    // waited for a while: the surface reports its input after the event,
    // and on a loaded machine that can take seconds.
    QString differenceOf(CHtmlEditViewZun2 *view)
    {
        QString difference;
        ComposedApp::waitFor(
            [&] {
                difference.clear();
                for (const auto &sub : view->subDocuments()) {
                    const QString path = QDir(view->rootDir()).relativeFilePath(sub->path);
                    const QByteArray html = HtmlSurfaceIds::surfaceBytes(*sub->tree);
                    const QVariantList found =
                        js(view, QStringLiteral("%1(%2, %3)")
                                     .arg(QLatin1String(CanonScript),
                                          QString::fromUtf8(QJsonDocument(QJsonArray{path})
                                                                .toJson(QJsonDocument::Compact))
                                              .mid(1)
                                              .chopped(1),
                                          QString::fromUtf8(
                                              QJsonDocument(QJsonArray{QString::fromUtf8(html)})
                                                  .toJson(QJsonDocument::Compact))
                                              .mid(1)
                                              .chopped(1)))
                            .toList();
                    if (!found.isEmpty())
                        difference += path + QStringLiteral(": ") + found.value(0).toString();
                }
                return difference.isEmpty();
            },
            10000);
        return difference;
    }

    void apply(CHtmlEditViewZun2 *view, const Step &step)
    {
        QWidget *keys = keysOf(view);
        switch (step.kind) {
        case Step::Type:
            key(view, keys, Qt::Key(Qt::Key_A + step.a % 26));
            break;
        case Step::Enter:
            key(view, keys, Qt::Key_Return);
            break;
        case Step::Backspace:
            key(view, keys, Qt::Key_Backspace);
            break;
        case Step::Delete:
            key(view, keys, Qt::Key_Delete);
            break;
        case Step::Move:
        case Step::ShiftMove:
            key(view, keys, MoveKeys[step.a % std::size(MoveKeys)],
                step.kind == Step::ShiftMove ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        case Step::Click: {
            const QSize size = view->surface()->size();
            const QPoint at(size.width() * (step.a % 100) / 100,
                            size.height() * (step.b % 100) / 100);
            QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, at);
            ComposedApp::processEvents();
            break;
        }
        case Step::Paste: {
            auto *data = new QMimeData;
            const QString html = QLatin1String(Fragments[step.a % std::size(Fragments)]);
            data->setHtml(html);
            data->setText(html);
            QGuiApplication::clipboard()->setMimeData(data);
            m_app.command(CommandId::EditPaste);
            break;
        }
        case Step::Command:
            m_app.command(Commands[step.a % std::size(Commands)]);
            break;
        case Step::Undo:
            m_app.command(CommandId::EditUndo);
            break;
        case Step::Redo:
            m_app.command(CommandId::EditRedo);
            break;
        default:
            break;
        }
        // Whatever a dialog or message asked stays unanswered: none blocks.
        m_app.prompt().boxAnswers.clear();
    }

private:
    static QVariant js(CHtmlEditViewZun2 *view, const QString &script)
    {
        return HtmlEditorFixture::js(view, script);
    }
    static QWidget *keysOf(CHtmlEditViewZun2 *view)
    {
        QWidget *proxy = view->surface()->focusProxy();
        return proxy ? proxy : view->surface();
    }

    void close()
    {
        if (m_view) {
            m_app.prompt().boxAnswers = {MsgBox::IdNo};
            m_view->GetParentFrame()->close();
            ComposedApp::processEvents();
            m_view = nullptr;
        }
    }
    CHtmlEditViewZun2 *fresh()
    {
        close();
        m_view = m_open();
        if (m_view) {
            m_view->GetParentFrame()->ActivateFrame();
            js(m_view, QStringLiteral("(function () { var inner = kalvEditor.internals;"
                                      " window.kalvKeysSeen = 0;"
                                      " inner.documents.forEach(function (e) {"
                                      " e.doc.addEventListener('keydown', function () {"
                                      " ++window.kalvKeysSeen; }, true); });"
                                      " return true; })()"));
            m_keysSent = 0;
        }
        return m_view;
    }
    // A key to the surface, waited for until the page saw it.
    void key(CHtmlEditViewZun2 *view, QWidget *keys, Qt::Key key,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        view->surface()->setFocus();
        QTest::keyClick(keys, key, modifiers);
        ++m_keysSent;
        const int sent = m_keysSent;
        int seen = 0;
        // A key the program takes as a command's never reaches the page.
        if (!ComposedApp::waitFor(
                [&] {
                    seen = js(view, QStringLiteral("window.kalvKeysSeen")).toInt();
                    return seen >= sent;
                },
                1000))
            m_keysSent = seen;
    }

    ComposedApp &m_app;
    std::function<CHtmlEditViewZun2 *()> m_open;
    CHtmlEditViewZun2 *m_view = nullptr;
    int m_keysSent = 0;
    int m_stepsRun = 0;
};

} // namespace SurfaceDifferential
