/*
 * Builds a project in a document from source text with one statement per line. build splits the
 * text, tokenize cuts a line into words and quoted texts, and statement sets the project's name
 * itself or passes the tokens to the method for their first word. Those methods check the tokens
 * and the key, look up dictionary types and earlier elements, then create the new element and
 * enter it in m_elements for later lines to name. A failure travels back as a text in the error
 * string, and the first one ends the build.
 */
#include "DemoBuilder.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"
#include "CMatObj.h"
#include "GenerationParams.h"
#include "MatrixWizardChoices.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDiagObjType.h"
#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObjType.h"
#include "CMatObjType.h"
#include "CDrawTech.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"

#include "NumberedMessages.h"

#include "Variant.h"

#include <algorithm>

namespace {

// Returns false so that a caller can report and leave in one statement. build recognises a failure
// by the text and ignores what statement returns, so the text must not be empty and a failing path
// has to set it.
bool fail(QString *error, const QString &text)
{
    *error = text;
    return false;
}

// A type of the dictionary by its short code, of the class asked for.
template <class T>
T *typeByCode(const QString &code, const char *what, QString *error)
{
    // One lookup serves object, relation, diagram, symbol and matrix types, so the class must be
    // checked before the cast. A relation's code where an object type is wanted then gives an
    // error rather than a wrong pointer.
    CObjType *type = FindObjTypeByName(code);
    if (!type || !type->isKindOf(T::staticClass())) {
        fail(error, QStringLiteral("\"%1\" is no %2 type of the dictionary")
                        .arg(code, QLatin1String(what)));
        return nullptr;
    }
    return static_cast<T *>(type);
}

// On failure value is set to 0 and error is filled, so the caller has to test the result.
bool toInt(const QString &text, int32_t *value, QString *error)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok || fail(error, QStringLiteral("\"%1\" is not a number").arg(text));
}

} // namespace

// Gives an empty list for a blank line or a comment, and false only when a closing quote is
// missing. A "#" ends the line even in the middle of a bare word, but is an ordinary character
// between quotes: object a ACT "Cut #2" # note yields the four tokens object, a, ACT and Cut #2.
// The quotes are dropped, so a caller cannot tell a quoted word from a bare one.
bool DemoBuilder::tokenize(const QString &line, QStringList *tokens)
{
    tokens->clear();
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        const QChar c = line.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('#')) {
            break;
        } else if (c == QLatin1Char('"')) {
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar d = line.at(i++);
                // A backslash takes the next character as it is, which is how a quote or a
                // backslash gets into a text. At the very end of the line it has nothing to act on
                // and is kept, but the text is then unclosed.
                if (d == QLatin1Char('\\') && i < n) {
                    text += line.at(i++);
                } else if (d == QLatin1Char('"')) {
                    closed = true;
                    break;
                } else {
                    text += d;
                }
            }
            if (!closed)
                return false;
            // Appended even when empty, so "" counts as a token and can serve as a value.
            tokens->append(text);
        } else {
            const int start = i;
            // Does not stop at a quote, so one inside a bare word belongs to that word.
            while (i < n && !line.at(i).isSpace() && line.at(i) != QLatin1Char('#'))
                ++i;
            tokens->append(line.mid(start, i - start));
        }
    }
    return true;
}

bool DemoBuilder::build(const QString &sourceText, QString *errorMessage)
{
    // A carriage return left at the end of a line does no harm, as tokenize skips it as white
    // space.
    const QStringList lines = sourceText.split(QLatin1Char('\n'));
    // All statements share one undo transaction. An error ends the loop through ok instead of a
    // return, so that EndUndoTrx is reached in that case too. Elements created before the error
    // are not taken back here.
    const int32_t trx = m_doc->BeginUndoTrx();
    bool ok = true;
    for (int i = 0; i < lines.size() && ok; ++i) {
        QStringList tokens;
        QString error;
        if (!tokenize(lines.at(i), &tokens))
            error = QStringLiteral("a text has no closing quote");
        else if (!tokens.isEmpty())
            statement(tokens, &error);
        // errorMessage is written only on failure. Lines are counted from 1 there, while i starts
        // at 0.
        if (!error.isEmpty()) {
            *errorMessage = QStringLiteral("line %1: %2").arg(i + 1).arg(error);
            ok = false;
        }
    }
    m_doc->EndUndoTrx(trx);
    return ok;
}

// Needs at least one token because of first(); build skips lines without any.
bool DemoBuilder::statement(const QStringList &t, QString *error)
{
    const QString &word = t.first();
    if (word == QLatin1String("project")) {
        if (t.size() != 2)
            return fail(error, QStringLiteral("project takes one name"));
        CAtrType *atr = FindAtrTypeById(CProjDoc::AtrName, nullptr);
        if (atr)
            m_doc->SetAtrValue(2, m_doc, atr, Variant::fromString(t.at(1)));
        // Reading the name back covers two failures at once: an attribute type that was not found
        // and a value that was not taken over.
        if (m_doc->projectName() != t.at(1))
            return fail(error, QStringLiteral("the project's name cannot be set"));
        return true;
    }
    if (word == QLatin1String("object"))
        return addObject(t, error);
    if (word == QLatin1String("relation"))
        return addRelation(t, error);
    if (word == QLatin1String("diagram"))
        return addDiagram(t, error);
    if (word == QLatin1String("symbol"))
        return addSymbol(t, error);
    if (word == QLatin1String("line"))
        return addLine(t, error);
    if (word == QLatin1String("matrix"))
        return addMatrix(t, error);
    if (word == QLatin1String("generate"))
        return addGenerated(t, error);
    return fail(error, QStringLiteral("unknown statement \"%1\"").arg(word));
}

// Objects, relations, diagrams, symbols, lines and matrices share one set of keys, so a symbol
// cannot reuse the key of the object it shows. Callers ask before they create anything, so a
// repeated key leaves no element behind.
bool DemoBuilder::newKey(const QString &key, QString *error) const
{
    if (m_elements.contains(key))
        return fail(error, QStringLiteral("the key \"%1\" is used twice").arg(key));
    return true;
}

template <class T>
T *DemoBuilder::element(const QString &key, QString *error) const
{
    // A key of another class fails just like an unknown one. Elements are entered as their lines
    // are read, so a reference can only point back to an earlier line.
    CObj *obj = m_elements.value(key);
    if (!obj || !obj->isKindOf(T::staticClass())) {
        fail(error, QStringLiteral("\"%1\" names no %2 given before")
                        .arg(key, QLatin1String(T::staticClass()->className)));
        return nullptr;
    }
    return static_cast<T *>(obj);
}

// Reads the tokens from first onwards as pairs of attribute code and value. For an object first is
// 4, so object a ACT "Name" SHORT_DESC "Text" has one pair. An odd remainder is refused before
// anything is set, but pairs ahead of a refused one stay set.
bool DemoBuilder::setAttributes(CObj *obj, const QStringList &t, int first, QString *error)
{
    if ((t.size() - first) % 2 != 0)
        return fail(error, QStringLiteral("an attribute lacks its value"));
    for (int i = first; i < t.size(); i += 2) {
        CAtrType *atr = FindAtrTypeByCode(t.at(i), obj->type());
        if (!atr)
            return fail(error, QStringLiteral("the type has no attribute \"%1\"").arg(t.at(i)));
        obj->SetAtrValue(2, m_doc, atr, Variant::fromString(t.at(i + 1)));
        // Success is judged by reading the text back, so an attribute that shows the value in
        // another form counts as refusing it. The source must spell a value just as the attribute
        // returns it.
        if (obj->GetAtrValueText(atr->m_id) != t.at(i + 1))
            return fail(
                error,
                QStringLiteral("the attribute \"%1\" refuses \"%2\"").arg(t.at(i), t.at(i + 1)));
    }
    return true;
}

bool DemoBuilder::addObject(const QStringList &t, QString *error)
{
    if (t.size() < 4)
        return fail(error, QStringLiteral("object <key> <type> \"<name>\" expected"));
    if (!newKey(t.at(1), error))
        return false;
    auto *type = typeByCode<CDictObjType>(t.at(2), "object", error);
    if (!type)
        return false;
    // Diagram types are object types too; they have a statement of their own.
    if (type->isKindOf(CDictVwObjType::staticClass()))
        return fail(error, QStringLiteral("\"%1\" is a diagram type").arg(t.at(2)));
    // The document is passed to the constructor, as for relations, diagrams and matrices; symbols
    // and lines are instead filled first and then handed over with AddToDoc.
    auto *obj = new CDictObj(m_doc, type, t.at(3));
    m_elements.insert(t.at(1), obj);
    return setAttributes(obj, t, 4, error);
}

bool DemoBuilder::addRelation(const QStringList &t, QString *error)
{
    if (t.size() < 5)
        return fail(error, QStringLiteral("relation <key> <type> <source> <target> expected"));
    if (!newKey(t.at(1), error))
        return false;
    // Each lookup runs only if the one before it succeeded, so error keeps the text of the first
    // failure, and a non-null target means that type and source were found as well. The other
    // methods chain their lookups in the same way.
    auto *type = typeByCode<CDictRelType>(t.at(2), "relation", error);
    CDictObj *source = type ? element<CDictObj>(t.at(3), error) : nullptr;
    CDictObj *target = source ? element<CDictObj>(t.at(4), error) : nullptr;
    if (!target)
        return false;
    // Done before the check so that the number and text reported below belong to this relation and
    // not to an earlier one.
    ResetMsg();
    if (!ValidateNewRel(m_doc, source, 1, target, type, nullptr, false)) {
        return fail(error, QStringLiteral("the dictionary refuses this relation (message %1: %2)")
                               .arg(PendingMsgNumber())
                               .arg(PendingMsgText()));
    }
    auto *rel = new CDictRel(m_doc, type, nullptr, source, target);
    m_elements.insert(t.at(1), rel);
    return setAttributes(rel, t, 5, error);
}

bool DemoBuilder::addDiagram(const QStringList &t, QString *error)
{
    // Exactly 4 or 6 tokens: unlike objects and relations, a diagram takes no attribute pairs
    // here.
    if (t.size() != 4 && t.size() != 6)
        return fail(error, QStringLiteral("diagram <key> <type> \"<name>\" [root <key>] expected"));
    if (!newKey(t.at(1), error))
        return false;
    auto *type = typeByCode<CDiagObjType>(t.at(2), "diagram", error);
    if (!type)
        return false;
    CDictObj *root = nullptr;
    if (t.size() == 6) {
        if (t.at(4) != QLatin1String("root"))
            return fail(error, QStringLiteral("\"root\" expected"));
        if (!(root = element<CDictObj>(t.at(5), error)))
            return false;
    }
    auto *diagram = new CDiagObj(m_doc, type, t.at(3));
    if (root)
        diagram->setRoot(root);
    m_elements.insert(t.at(1), diagram);
    return true;
}

bool DemoBuilder::addSymbol(const QStringList &t, QString *error)
{
    if (t.size() != 9)
        return fail(error, QStringLiteral("symbol <key> <diagram> <type> <element> <left> <top> "
                                          "<width> <height> expected"));
    if (!newKey(t.at(1), error))
        return false;
    auto *diagram = element<CDiagObj>(t.at(2), error);
    auto *type =
        diagram ? typeByCode<CDiagRelRectType>(t.at(3), "rectangle symbol", error) : nullptr;
    auto *shown = type ? element<CDictObj>(t.at(4), error) : nullptr;
    if (!shown)
        return false;
    // Types are compared as pointers, so a symbol type fits one diagram type and one element type,
    // and a merely related type is refused.
    if (type->m_diagType != diagram->type() || type->m_dictType != shown->type())
        return fail(
            error,
            QStringLiteral("\"%1\" does not draw \"%2\" on \"%3\"").arg(t.at(3), t.at(4), t.at(2)));
    int32_t left = 0, top = 0, width = 0, height = 0;
    if (!toInt(t.at(5), &left, error) || !toInt(t.at(6), &top, error)
        || !toInt(t.at(7), &width, error) || !toInt(t.at(8), &height, error))
        return false;
    // y grows upwards, so the bottom is the top minus the height: 100 -100 1440 600 becomes left
    // 100, top -100, right 1540, bottom -700.
    const Rect rect(left, top, left + width, top - height);
    if (width <= 0 || height <= 0 || !diagram->ContainsRect(rect))
        return fail(error, QStringLiteral("the symbol does not lie inside its diagram"));

    // The checks are finished, so a refused statement leaves no symbol behind. Id, type, diagram,
    // element and rectangle are all set before AddToDoc passes the symbol to the document.
    auto *symbol = new CDiagRelRect;
    symbol->setId(m_doc->NewObjId());
    symbol->setType(type);
    symbol->m_pDiagram = diagram;
    symbol->SetShownElement(shown);
    symbol->m_rect = rect;
    if (CDrawTech *tech = diagram->drawTech())
        symbol->setLayTempl(tech->DefaultTemplateFor(type));
    symbol->AddToDoc(m_doc);
    m_elements.insert(t.at(1), symbol);
    return true;
}

bool DemoBuilder::addLine(const QStringList &t, QString *error)
{
    if (t.size() != 7)
        return fail(error, QStringLiteral("line <key> <diagram> <type> <relation> <source symbol> "
                                          "<target symbol> expected"));
    if (!newKey(t.at(1), error))
        return false;
    auto *diagram = element<CDiagObj>(t.at(2), error);
    auto *type = diagram ? typeByCode<CDiagRelLineType>(t.at(3), "line symbol", error) : nullptr;
    auto *shown = type ? element<CDictRel>(t.at(4), error) : nullptr;
    auto *from = shown ? element<CDiagRelRect>(t.at(5), error) : nullptr;
    auto *to = from ? element<CDiagRelRect>(t.at(6), error) : nullptr;
    if (!to)
        return false;
    if (type->m_diagType != diagram->type() || type->m_dictType != shown->type())
        return fail(
            error,
            QStringLiteral("\"%1\" does not draw \"%2\" on \"%3\"").arg(t.at(3), t.at(4), t.at(2)));
    if (from->m_pDiagram != diagram || to->m_pDiagram != diagram)
        return fail(error, QStringLiteral("the line's ends stand on another diagram"));
    // Direction counts: the first symbol must show the relation's source and the second its
    // target. A MEM relation from a position to a unit is therefore drawn from the position's
    // symbol.
    if (from->GetShownElement() != shown->m_source || to->GetShownElement() != shown->m_target)
        return fail(error, QStringLiteral("the line's ends do not show the relation's ends"));
    // A null entry leaves that end open to symbols of other types. The ends are numbered 0 and 1
    // here, but 1 and 2 in the setEnd calls below.
    if ((type->m_rectTypes[0] && type->m_rectTypes[0] != from->type())
        || (type->m_rectTypes[1] && type->m_rectTypes[1] != to->type()))
        return fail(error, QStringLiteral("\"%1\" does not join these symbols").arg(t.at(3)));

    // A straight line between the middles of the two facing sides.
    const Rect a = from->m_rect;
    const Rect b = to->m_rect;
    // Starts from the two centres and then moves one coordinate of each to the side that faces the
    // other symbol. Above and below are tested before left and right, so a symbol both lower and
    // to the side is joined bottom to top. From a symbol at 2300 -1900 to one at 100 -2800, both
    // 1440 by 600, the line runs from (3020, -2500) to (820, -2800).
    Point start((a.left + a.right) / 2, (a.top + a.bottom) / 2);
    Point end((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    if (b.top < a.bottom) { // below
        start.y = a.bottom;
        end.y = b.top;
    } else if (b.bottom > a.top) { // above
        start.y = a.top;
        end.y = b.bottom;
    } else if (b.left >= a.right) { // right
        start.x = a.right;
        end.x = b.left;
    } else {
        // Symbols that overlap end up here as well, not only those to the left.
        start.x = a.left;
        end.x = b.right;
    }
    auto *line = new CDiagRelLine;
    line->setId(m_doc->NewObjId());
    line->setType(type);
    line->m_pDiagram = diagram;
    line->SetShownElement(shown);
    // Puts the corners in order whichever way the line runs, with the larger y as top: the line
    // from (3020, -2500) to (820, -2800) gets left 820, top -2500, right 3020, bottom -2800.
    line->m_rect = Rect(std::min(start.x, end.x), std::max(start.y, end.y),
                        std::max(start.x, end.x), std::min(start.y, end.y));
    line->polyline().AddPoint(start, false);
    line->polyline().AddPoint(end, false);
    line->setEnd(1, from);
    line->setEnd(2, to);
    if (CDrawTech *tech = diagram->drawTech())
        line->setLayTempl(tech->DefaultTemplateFor(type));
    line->AddToDoc(m_doc);
    // Laid out as the line tool lays a new line: connection points on the
    // symbols' sides and a right-angled route around the symbols.
    if (!line->Reroute(m_doc, nullptr, start, end, false, false))
        return fail(error, QStringLiteral("the line \"%1\" cannot be routed").arg(t.at(1)));
    m_elements.insert(t.at(1), line);
    return true;
}

bool DemoBuilder::addMatrix(const QStringList &t, QString *error)
{
    // The count is tested first, so the positions after it are read only when they exist, and
    // position 8 only in the longer form.
    if ((t.size() != 8 && t.size() != 10) || t.at(4) != QLatin1String("rows")
        || t.at(6) != QLatin1String("columns")
        || (t.size() == 10 && t.at(8) != QLatin1String("relation")))
        return fail(error, QStringLiteral("matrix <key> <type> \"<name>\" rows <type> columns "
                                          "<type> [relation <type>] expected"));
    if (!newKey(t.at(1), error))
        return false;
    auto *type = typeByCode<CMatObjType>(t.at(2), "matrix", error);
    MatrixWizardChoices choices;
    choices.rowType = type ? typeByCode<CDictObjType>(t.at(5), "object", error) : nullptr;
    choices.colType =
        choices.rowType ? typeByCode<CDictObjType>(t.at(7), "object", error) : nullptr;
    if (!choices.colType)
        return false;
    // Without the relation part relType keeps the value MatrixWizardChoices gives it.
    if (t.size() == 10 && !(choices.relType = typeByCode<CDictRelType>(t.at(9), "relation", error)))
        return false;
    auto *matrix = new CMatObj(m_doc, type, t.at(3));
    m_elements.insert(t.at(1), matrix);
    matrix->InitFromWizard(choices);
    // The filling is judged by its outcome: a matrix without rows or without columns is an error.
    if (matrix->rows().empty() || matrix->columns().empty())
        return fail(error, QStringLiteral("the matrix has no rows or no columns"));
    return true;
}

// Only the diagram is entered in m_elements. The symbols and lines generated in it get no key, so
// later statements cannot name them.
bool DemoBuilder::addGenerated(const QStringList &t, QString *error)
{
    if (t.size() != 8 || t.at(4) != QLatin1String("root") || t.at(6) != QLatin1String("levels"))
        return fail(error, QStringLiteral("generate <key> <type> \"<name>\" root <key> levels <n> "
                                          "expected"));
    if (!newKey(t.at(1), error))
        return false;
    auto *type = typeByCode<CDiagObjType>(t.at(2), "diagram", error);
    auto *root = type ? element<CDictObj>(t.at(5), error) : nullptr;
    int32_t levels = 0;
    if (!root || !toInt(t.at(7), &levels, error))
        return false;
    auto *diagram = new CDiagObj(m_doc, type, t.at(3));
    m_elements.insert(t.at(1), diagram);
    // The view the tools work in, for the time of the generation.
    CDiagVw view;
    // The document is given the address of a local object, so RemoveView has to run before this
    // method returns. That is why the result is stored first and tested only after the view is
    // taken out.
    m_doc->AddView(&view);
    view.setDiagram(diagram);
    view.resize(800, 600);
    view.OnInitialUpdate();
    GenerationParams params;
    params.levels = levels;
    // Makes the text reported on failure come from this generation.
    ResetMsg();
    const bool generated = view.GenerateInitialContent(root, params);
    m_doc->RemoveView(&view);
    if (!generated)
        return fail(
            error, QStringLiteral("the diagram could not be generated (%1)").arg(PendingMsgText()));
    return true;
}
