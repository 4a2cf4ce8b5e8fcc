/*
 * Reads menus, accelerators, tool bars and prompts from plain text and answers lookups in them by
 * id. The folder loader hands files to the file loader in turn, and that one hands the text to the
 * parser, which cuts each line into tokens and fills the block then open. Results collect in local
 * hashes and join the members only once the whole text is accepted. Later texts add to earlier
 * ones, and an id already present for the same kind is refused.
 */
#include "ResourceTables.h"

#include <QDir>
#include <QFile>

namespace {

struct Token
{
    QString text;
    bool quoted = false;
};

// Splits a line into bare words and quoted strings; stops at a "#" outside
// quotes. False with a message on a bad string.
bool tokenize(const QString &line, QList<Token> *tokens, QString *error)
{
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        const QChar c = line.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Tested only where a token would start, so a "#" inside a bare word, as in Ctrl+#, stays
        // part of that word.
        if (c == QLatin1Char('#'))
            break;
        Token token;
        if (c == QLatin1Char('"')) {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = line.at(i++);
                if (d == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (d != QLatin1Char('\\')) {
                    token.text += d;
                    continue;
                }
                // A backslash as the last character leaves closed false, so the line is reported
                // as an unterminated string.
                if (i >= n)
                    break;
                const QChar e = line.at(i++);
                if (e == QLatin1Char('t'))
                    token.text += QLatin1Char('\t');
                else if (e == QLatin1Char('n'))
                    token.text += QLatin1Char('\n');
                else if (e == QLatin1Char('"') || e == QLatin1Char('\\'))
                    token.text += e;
                else {
                    *error = QStringLiteral("unknown escape \\%1").arg(e);
                    return false;
                }
            }
            if (!closed) {
                *error = QStringLiteral("unterminated string");
                return false;
            }
        } else {
            while (i < n && !line.at(i).isSpace())
                token.text += line.at(i++);
        }
        tokens->append(token);
    }
    return true;
}

// Accepts a bare decimal number from 1 to 65535 and writes *id only then; 70000 and "0x10" both
// fail. Refusing 0 keeps it free as the tool bars' mark for a separator.
bool parseId(const Token &token, int *id)
{
    if (token.quoted)
        return false;
    bool ok = false;
    const int value = token.text.toInt(&ok, 10);
    if (!ok || value <= 0 || value > 0xFFFF)
        return false;
    *id = value;
    return true;
}

} // namespace

bool ResourceTables::parse(const QString &text, const QString &source, QString *errorMessage)
{
    enum Block {
        None,
        Menu,
        Accelerators,
        ToolBar
    };
    Block block = None;
    int blockId = 0;
    // The line that opened the block, kept for the message about a missing "end".
    int blockLine = 0;
    int lineNumber = 0;
    QList<MenuItem> menuRoot;
    // Popups still open, innermost last. Each is held by value and reaches its parent only at its
    // own "end", complete with its children. As "end" closes open popups before the menu, the
    // stack is empty again whenever a menu block closes.
    QList<MenuItem> popupStack;
    QList<Accelerator> accelerators;
    QList<ToolButton> buttons;

    QHash<int, QList<MenuItem>> menus;
    QHash<int, QList<Accelerator>> accelTables;
    QHash<int, QList<ToolButton>> toolBars;
    QHash<int, QString> prompts;

    // Captures by reference, so the message carries the line being read at the time of the call.
    // Returns false so that callers can return its result directly.
    auto fail = [&](const QString &message) {
        if (errorMessage)
            *errorMessage = QStringLiteral("%1:%2: %3").arg(source).arg(lineNumber).arg(message);
        return false;
    };

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        ++lineNumber;
        QList<Token> tokens;
        QString error;
        if (!tokenize(rawLine, &tokens, &error))
            return fail(error);
        if (tokens.isEmpty())
            continue;
        const QString keyword = tokens.constFirst().quoted ? QString() : tokens.constFirst().text;
        const qsizetype count = tokens.size();
        int id = 0;

        if (block == None) {
            if (keyword == QLatin1String("prompt")) {
                if (count != 3 || !parseId(tokens.at(1), &id) || !tokens.at(2).quoted)
                    return fail(QStringLiteral("expected: prompt <command id> \"text\""));
                // Both hashes are asked: the member knows the ids of earlier texts, the local one
                // those of this text.
                if (m_prompts.contains(id) || prompts.contains(id))
                    return fail(QStringLiteral("prompt %1 given twice").arg(id));
                prompts.insert(id, tokens.at(2).text);
                continue;
            }
            if (count != 2 || !parseId(tokens.at(1), &blockId))
                return fail(
                    QStringLiteral("expected: menu, accelerators or toolbar and a resource id"));
            blockLine = lineNumber;
            if (keyword == QLatin1String("menu")) {
                if (m_menus.contains(blockId) || menus.contains(blockId))
                    return fail(QStringLiteral("menu %1 given twice").arg(blockId));
                block = Menu;
                menuRoot.clear();
            } else if (keyword == QLatin1String("accelerators")) {
                if (m_accelerators.contains(blockId) || accelTables.contains(blockId))
                    return fail(QStringLiteral("accelerators %1 given twice").arg(blockId));
                block = Accelerators;
                accelerators.clear();
            } else if (keyword == QLatin1String("toolbar")) {
                if (m_toolBars.contains(blockId) || toolBars.contains(blockId))
                    return fail(QStringLiteral("toolbar %1 given twice").arg(blockId));
                block = ToolBar;
                buttons.clear();
            } else {
                return fail(QStringLiteral("unknown block \"%1\"").arg(tokens.constFirst().text));
            }
            continue;
        }

        // The count matters among accelerators: "end 57600" has two tokens and is read as a key
        // with its command, not as the close of the block.
        if (keyword == QLatin1String("end") && count == 1) {
            if (block == Menu && !popupStack.isEmpty()) {
                // Taken off first, so that last() is then the parent. With popup B open inside
                // popup A, the first "end" puts B into A's children, the second puts A into
                // menuRoot, and a third closes the menu.
                MenuItem popup = popupStack.takeLast();
                (popupStack.isEmpty() ? menuRoot : popupStack.last().children).append(popup);
                continue;
            }
            if (block == Menu)
                menus.insert(blockId, menuRoot);
            else if (block == Accelerators)
                accelTables.insert(blockId, accelerators);
            else
                toolBars.insert(blockId, buttons);
            block = None;
            continue;
        }

        if (block == Menu) {
            MenuItem item;
            if (keyword == QLatin1String("popup")) {
                if (count != 2 || !tokens.at(1).quoted)
                    return fail(QStringLiteral("expected: popup \"caption\""));
                item.kind = MenuItem::Popup;
                item.caption = tokens.at(1).text;
                popupStack.append(item);
                continue;
            }
            if (popupStack.isEmpty())
                return fail(QStringLiteral("a menu bar holds popups only"));
            if (keyword == QLatin1String("item")) {
                if (count != 3 || !parseId(tokens.at(1), &item.id) || !tokens.at(2).quoted)
                    return fail(QStringLiteral("expected: item <command id> \"caption\""));
                item.caption = tokens.at(2).text;
            } else if (keyword == QLatin1String("separator") && count == 1) {
                item.kind = MenuItem::Separator;
            } else if (keyword == QLatin1String("recent") && count == 1) {
                item.kind = MenuItem::RecentFiles;
            } else if (keyword == QLatin1String("windows") && count == 1) {
                item.kind = MenuItem::WindowList;
            } else {
                return fail(
                    QStringLiteral("unknown menu entry \"%1\"").arg(tokens.constFirst().text));
            }
            popupStack.last().children.append(item);
        } else if (block == Accelerators) {
            if (count != 2 || tokens.at(0).quoted || !parseId(tokens.at(1), &id))
                return fail(QStringLiteral("expected: <key> <command id>"));
            const QKeySequence key =
                QKeySequence::fromString(tokens.at(0).text, QKeySequence::PortableText);
            // A sequence of several strokes, such as "Ctrl+K,Ctrl+C", is refused. Testing the
            // count first also keeps key[0] from being read on an empty sequence.
            if (key.count() != 1 || key[0].key() == Qt::Key_unknown)
                return fail(QStringLiteral("unknown key \"%1\"").arg(tokens.at(0).text));
            // Only the key must be unique within its table; two keys may run the same command.
            for (const Accelerator &known : std::as_const(accelerators)) {
                if (known.key == key)
                    return fail(QStringLiteral("key \"%1\" given twice").arg(tokens.at(0).text));
            }
            accelerators.append({key, id});
        } else {
            // Left untouched, the button has id 0 and so stands for a separator; parseId never
            // yields 0 for a real button.
            ToolButton button;
            if (keyword == QLatin1String("separator") && count == 1) {
                buttons.append(button);
            } else if (keyword == QLatin1String("button") && (count == 2 || count == 3)
                       && parseId(tokens.at(1), &button.id)) {
                if (count == 3)
                    button.icon = tokens.at(2).text;
                buttons.append(button);
            } else {
                return fail(QStringLiteral("expected: button <command id> [icon] or separator"));
            }
        }
    }
    if (block != None) {
        // Names the line that opened the block, since the end of the text would not show which
        // block was left open.
        lineNumber = blockLine;
        return fail(QStringLiteral("missing \"end\""));
    }
    // Reached only when every line was accepted. Merging earlier would leave half a text in the
    // members after an error, and parsing the corrected text would then fail on ids given twice.
    m_menus.insert(menus);
    m_accelerators.insert(accelTables);
    m_toolBars.insert(toolBars);
    m_prompts.insert(prompts);
    return true;
}

bool ResourceTables::loadFile(const QString &path, QString *errorMessage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (errorMessage)
            *errorMessage = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return parse(QString::fromUtf8(file.readAll()), path, errorMessage);
}

// Stops at the first file that fails, while the tables of files read before it stay loaded. A
// folder without matching files succeeds.
bool ResourceTables::loadFolder(const QString &folder, QString *errorMessage)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        if (errorMessage)
            *errorMessage = folder + QStringLiteral(": no such folder");
        return false;
    }
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (!loadFile(dir.filePath(name), errorMessage))
            return false;
    }
    return true;
}

// The part before the first newline, or the whole prompt when it has none: "Create a new
// project\nNew" gives "Create a new project". An unknown id gives an empty string.
QString ResourceTables::statusTip(int id) const
{
    const QString text = m_prompts.value(id);
    return text.section(QLatin1Char('\n'), 0, 0);
}

// Everything after the first newline, later newlines included, so the same prompt gives "New".
// Without a newline there is no tool tip.
QString ResourceTables::toolTip(int id) const
{
    const QString text = m_prompts.value(id);
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    return newline < 0 ? QString() : text.mid(newline + 1);
}
