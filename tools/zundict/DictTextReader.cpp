/*
 * Turns dictionary text into a TypeDictionary in two stages. addSource cuts a text into tokens,
 * nests them into statements and lets one reader per record kind fill objects through a Cursor;
 * references between records are only noted in Pending, since their targets may come later or in
 * another source. finish then turns the notes into pointers, assigns slots and checks ids that
 * stay ids. Errors gather over the sources and make finish return null, while warnings do not stop
 * it. Add the sources first and call finish last, because it gives the dictionary away.
 */
#include "DictTextReader.h"

#include "DictTextSyntax.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CAtrTypeVal.h"
#include "CDescUnit.h"
#include "CDescriptor.h"
#include "CDiagObjType.h"
#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDictRelType.h"
#include "CDrawTech.h"
#include "CDrawTechLT.h"
#include "CIEFileSpec.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "TypeDictionary.h"

#include "ClassRegistry.h"
#include "Variant.h"

#include <QHash>
#include <QSet>

#include <bit>
#include <charconv>
#include <map>
#include <optional>
#include <variant>

using namespace DictTextSyntax;

// --- tokens and statements --------------------------------------------------------------

namespace {

// The unit passed from tokenize to parseBlock. For a Text token the field text holds the content
// with quotes removed and escapes already replaced, so kind is what still tells the text "domain"
// from the bare word domain. The line is kept for messages.
struct Token
{
    // End closes a statement and stands for both a line break and a semicolon. None is added at
    // the end of the source, so parseBlock must also accept running out of tokens as the end of a
    // statement.
    enum Kind {
        Word,
        Text,
        Open,
        Close,
        End
    } kind;
    QString text;
    int line;
};

// A hash sign counts as a word character, so one in the middle of a word stays part of it and does
// not start a comment. Braces, semicolons and quotes end a word even without a space: "a{b" gives
// the word a, an opening brace and the word b.
bool isWordChar(QChar c)
{
    return !c.isSpace() && c != QLatin1Char('{') && c != QLatin1Char('}') && c != QLatin1Char(';')
           && c != QLatin1Char('"');
}

// Splits a source into tokens; false with a message on a malformed text.
bool tokenize(const QString &src, std::vector<Token> &out, QString *problem)
{
    // Lines count from 1, and only the newline branch below raises the number. A quoted text
    // cannot run over a line break and a comment stops in front of it, so no newline is passed
    // without being counted.
    int line = 1;
    const int n = int(src.size());
    for (int i = 0; i < n;) {
        const QChar c = src[i];
        if (c == QLatin1Char('\n')) {
            out.push_back({Token::End, QString(), line});
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char(';')) {
            out.push_back({Token::End, QString(), line});
            ++i;
        } else if (c == QLatin1Char('{')) {
            out.push_back({Token::Open, QString(), line});
            ++i;
        } else if (c == QLatin1Char('}')) {
            out.push_back({Token::Close, QString(), line});
            // A hash sign directly followed by a digit is a reference such as #12 and falls
            // through to the word branch; any other one opens a comment. So "# 12" is a comment
            // while "#12" is a word. The loop leaves the newline in place, so that it still ends
            // the statement and is counted.
            ++i;
        } else if (c == QLatin1Char('#') && !(i + 1 < n && src[i + 1].isDigit())) {
            while (i < n && src[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('"')) {
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                // The index moves past each character as it is taken, so after the closing quote
                // it already stands on the next one to scan. A raw newline leaves the loop with
                // closed still false, which reports a forgotten quote on its own line instead of
                // swallowing the rest of the source.
                const QChar d = src[i++];
                if (d == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (d == QLatin1Char('\n')) {
                    break;
                }
                if (d != QLatin1Char('\\')) {
                    text += d;
                    continue;
                }
                // A backslash as the very last character has nothing to escape; leaving the loop
                // here ends in the message about the missing closing quote and keeps the next read
                // within the source.
                if (i >= n)
                    break;
                const QChar e = src[i++];
                switch (e.unicode()) {
                case 'n':
                    text += QLatin1Char('\n');
                    break;
                case 't':
                    text += QLatin1Char('\t');
                    break;
                case 'r':
                    text += QLatin1Char('\r');
                    break;
                case '"':
                    text += QLatin1Char('"');
                    break;
                case '\\':
                    text += QLatin1Char('\\');
                    break;
                case 'u': {
                    const int close = src.indexOf(QLatin1Char('}'), i);
                    bool ok = false;
                    const uint code = close > i + 1 && src[i] == QLatin1Char('{')
                                          ? src.mid(i + 1, close - i - 1).toUInt(&ok, 16)
                                          : 0;
                    // One escape yields one UTF-16 unit, hence the limit of FFFF. A character
                    // above that range has to be written as two escapes, one for each half of its
                    // surrogate pair.
                    if (!ok || code > 0xFFFF) {
                        *problem = QStringLiteral("line %1: bad \\u{...} escape").arg(line);
                        return false;
                    }
                    text += QChar(char16_t(code));
                    i = close + 1;
                    break;
                }
                default:
                    *problem = QStringLiteral("line %1: unknown escape \\%2").arg(line).arg(e);
                    return false;
                }
            }
            if (!closed) {
                *problem = QStringLiteral("line %1: text without its closing quote").arg(line);
                return false;
            }
            out.push_back({Token::Text, text, line});
        } else {
            const int start = i;
            while (i < n && isWordChar(src[i]))
                ++i;
            out.push_back({Token::Word, src.mid(start, i - start), line});
        }
    }
    return true;
}

} // namespace

// One line of the source with the statements in its braces, which may hold blocks themselves.
// parseBlock guarantees at least one token and that the first is a word, so the readers can use
// the keyword without checking. hasBlock is kept apart from block because empty braces are a block
// too.
struct DictTextReader::Statement
{
    std::vector<Token> tokens;
    std::vector<Statement> block;
    bool hasBlock = false;
    int line = 0;
    QString keyword() const { return tokens.empty() ? QString() : tokens.front().text; }
};

namespace {

// Reads statements until the end of the tokens or, if nested, until the closing brace, which it
// consumes. The position is shared with the recursive calls, so after an inner block the outer
// call goes on right behind its brace. On failure the statements read so far stay in out, and the
// caller must drop them.
bool parseBlock(const std::vector<Token> &tokens, size_t &pos,
                std::vector<DictTextReader::Statement> &out, bool nested, QString *problem)
{
    const size_t n = tokens.size();
    for (;;) {
        // Skipping End tokens here lets blank lines, comment lines and doubled semicolons pass
        // without making empty statements.
        while (pos < n && tokens[pos].kind == Token::End)
            ++pos;
        if (pos >= n) {
            if (nested) {
                *problem = QStringLiteral("end of text inside a block: a \"}\" is missing");
                return false;
            }
            return true;
        }
        if (tokens[pos].kind == Token::Close) {
            if (!nested) {
                *problem = QStringLiteral("line %1: \"}\" without its block").arg(tokens[pos].line);
                return false;
            }
            ++pos;
            return true;
        }
        DictTextReader::Statement st;
        st.line = tokens[pos].line;
        // Collecting stops at an End token, so an opening brace must stand on the same line as its
        // keyword. On the next line it would find no words before it and be reported as a
        // statement without a keyword. A closing brace may follow the last word directly, as in "{
        // #1; #2 }".
        while (pos < n && (tokens[pos].kind == Token::Word || tokens[pos].kind == Token::Text))
            st.tokens.push_back(tokens[pos++]);
        if (st.tokens.empty() || st.tokens.front().kind != Token::Word) {
            *problem =
                QStringLiteral("line %1: a statement must begin with a keyword").arg(st.line);
            return false;
        }
        if (pos < n && tokens[pos].kind == Token::Open) {
            ++pos;
            st.hasBlock = true;
            if (!parseBlock(tokens, pos, st.block, true, problem))
                return false;
        }
        out.push_back(std::move(st));
    }
}

// Reads a decimal or 0x number with an optional minus sign and returns nothing for other words,
// including those too large for 64 bits. The base is fixed at 10 without the prefix, so a leading
// zero does not mean octal: 010 is ten. A plus sign is refused, because the first character must
// be a digit.
std::optional<int64_t> parseInteger(const QString &word)
{
    QString digits = word;
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-'))) {
        negative = true;
        digits.remove(0, 1);
    }
    // The flag stays false when neither branch runs, which is how an empty word, a lone minus sign
    // or a name ends up as no number.
    bool ok = false;
    int64_t value = 0;
    if (digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X")))
        value = digits.mid(2).toLongLong(&ok, 16);
    else if (!digits.isEmpty() && digits[0].isDigit())
        value = digits.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

// Uses from_chars because it ignores the locale, so a source reads the same on each machine: the
// decimal sign is a point. The whole word must be consumed; "1,5" stops at the comma and is
// refused instead of being read as 1.
template <class F>
std::optional<F> parseFloat(const QString &word)
{
    const QByteArray bytes = word.toLatin1();
    F value{};
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace

// --- the cursor over a statement's words ----------------------------------------------

struct DictTextReader::Cursor
{
    // Reading starts behind the keyword by default. A start of 0 is for statements whose first
    // word is itself data, such as a "#n" reference or the fields of a layout template. The
    // statement is held by reference and must outlive the cursor.
    Cursor(DictTextReader &reader, const Statement &statement, size_t start = 1)
        : r(reader), st(statement), pos(start)
    {}

    bool atEnd() const { return pos >= st.tokens.size(); }
    // Reports only the first problem of a statement, since later ones would mostly follow from it.
    // Reading methods do not throw; they return zero or an empty text after a failure, so callers
    // may store the result and rely on the recorded error to keep finish from delivering it.
    void fail(const QString &text)
    {
        if (!failed)
            r.error(st, text);
        failed = true;
    }
    // Takes the next token of either kind, or reports it missing and returns null. The words in
    // what go into the message, so they should name what was expected.
    const Token *next(const char *what)
    {
        if (atEnd()) {
            fail(QStringLiteral("\"%1\": %2 missing").arg(st.keyword(), QLatin1String(what)));
            return nullptr;
        }
        return &st.tokens[pos++];
    }
    // A token of the wrong kind is reported but still consumed and returned, so the cursor always
    // gets further and loops over it end. A caller for which a wrong word matters must look at
    // failed.
    QString word(const char *what = "a word")
    {
        const Token *t = next(what);
        if (t && t->kind != Token::Word)
            fail(QStringLiteral("\"%1\": %2 expected, found a text")
                     .arg(st.keyword(), QLatin1String(what)));
        return t ? t->text : QString();
    }
    QString text(const char *what = "a text in quotes")
    {
        const Token *t = next(what);
        if (t && t->kind != Token::Text)
            fail(QStringLiteral("\"%1\": %2 expected, found %3")
                     .arg(st.keyword(), QLatin1String(what), t->text));
        return t ? t->text : QString();
    }
    // Both limits are inclusive. The early return keeps a missing word from being checked as a
    // number; on any failure the result is 0, which may lie outside the range asked for, so a
    // caller using it as an index has to guard against that.
    int64_t integer(int64_t low, int64_t high, const char *what = "a number")
    {
        const QString w = word(what);
        if (failed)
            return 0;
        const std::optional<int64_t> v = parseInteger(w);
        if (!v || *v < low || *v > high) {
            fail(QStringLiteral("\"%1\": \"%2\" is not %3")
                     .arg(st.keyword(), w, QLatin1String(what)));
            return 0;
        }
        return *v;
    }
    // 32-bit words: signed or unsigned spelling of the same bits.
    int32_t i32(const char *what = "a number")
    {
        // The range covers signed and unsigned 32-bit numbers, and the casts keep the bits.
        // 0xFFFFFFFF, 4294967295 and -1 all become -1, so colours and ids can be written in
        // whichever form is easier to read.
        return int32_t(uint32_t(integer(INT32_MIN, UINT32_MAX, what)));
    }
    uint32_t u32(const char *what = "a number") { return uint32_t(i32(what)); }
    uint8_t u8(const char *what = "a number between 0 and 255")
    {
        return uint8_t(integer(0, 255, what));
    }
    // Takes a name from the table or, failing that, a plain number, so a value without a name can
    // still be written. Names are looked up first. The number is folded to 32 bits in the same way
    // as in i32.
    int64_t code(const NameTable &table, const char *what)
    {
        const QString w = word(what);
        if (failed)
            return 0;
        if (const auto v = codeValue(table, w))
            return *v;
        if (const auto v = parseInteger(w); v && *v >= INT32_MIN && *v <= UINT32_MAX)
            return int32_t(uint32_t(*v));
        fail(QStringLiteral("\"%1\": \"%2\" is not %3").arg(st.keyword(), w, QLatin1String(what)));
        return 0;
    }
    // The rest of the statement: names of bits and numbers, or'ed together.
    uint32_t flags(const NameTable &table)
    {
        uint32_t value = 0;
        if (atEnd())
            fail(QStringLiteral("\"%1\": flags missing").arg(st.keyword()));
        while (!atEnd()) {
            const QString w = word("a flag");
            if (failed)
                return 0;
            if (const auto bit = flagBit(table, w)) {
                value |= *bit;
            } else if (const auto v = parseInteger(w); v && *v >= 0 && *v <= UINT32_MAX) {
                value |= uint32_t(*v);
            } else {
                fail(QStringLiteral("\"%1\": unknown flag \"%2\"").arg(st.keyword(), w));
                return 0;
            }
        }
        return value;
    }
    Variant value();
    // Takes the rest of the statement as ids; an empty rest gives an empty list and is no error.
    // Zeros are kept, and what they mean is left to the place that resolves the list.
    std::vector<int32_t> ids()
    {
        std::vector<int32_t> list;
        while (!atEnd() && !failed)
            list.push_back(i32("an id"));
        return list;
    }
    // Called after a field has read what it needs, so that surplus words are reported and not
    // dropped silently. After an earlier failure it stays silent, since fail reports once.
    void done()
    {
        if (!atEnd())
            fail(
                QStringLiteral("\"%1\": unexpected \"%2\"").arg(st.keyword(), st.tokens[pos].text));
    }

    DictTextReader &r;
    const Statement &st;
    size_t pos;
    bool failed = false;
};

// Reads a kind word followed by the data that kind needs: "empty" and "null" take none, "i4 7"
// takes one number, "str" takes a quoted text. It stops behind its value and does not check for
// surplus words; the caller does that with done.
Variant DictTextReader::Cursor::value()
{
    const QString kind = word("a value kind");
    if (failed)
        return Variant();
    // Handles the optional spelling by bit pattern, which can state a value that decimal text
    // might not carry exactly. Nothing is returned when the word "bits" is absent, and the caller
    // then reads a decimal number. After bad bits it returns 0 and not nothing, so that the caller
    // does not go on to read a number as well.
    auto floatBits = [this](bool wide) -> std::optional<uint64_t> {
        if (!atEnd() && st.tokens[pos].text == QLatin1String("bits")) {
            ++pos;
            const QString w = word("the bits");
            bool ok = false;
            const uint64_t bits =
                w.startsWith(QLatin1String("0x")) ? w.mid(2).toULongLong(&ok, 16) : 0;
            if (!ok || (!wide && bits > UINT32_MAX)) {
                fail(QStringLiteral("\"%1\": bad bits \"%2\"").arg(st.keyword(), w));
                return uint64_t(0);
            }
            return bits;
        }
        return std::nullopt;
    };
    if (kind == QLatin1String("empty"))
        return Variant();
    if (kind == QLatin1String("null"))
        return Variant::null();
    // Both spellings of a 16-bit word are accepted and keep their bits, so 65535 is stored as -1.
    if (kind == QLatin1String("i2"))
        return Variant::fromShort(int16_t(integer(INT16_MIN, UINT16_MAX)));
    if (kind == QLatin1String("i4"))
        return Variant::fromLong(i32());
    if (kind == QLatin1String("ui1"))
        return Variant::fromByte(u8());
    if (kind == QLatin1String("bool"))
        return Variant::fromBool(integer(0, 1, "0 or 1") != 0);
    if (kind == QLatin1String("error"))
        return Variant::fromError(i32());
    if (kind == QLatin1String("cy"))
        return Variant::fromCurrency(integer(INT64_MIN, INT64_MAX));
    if (kind == QLatin1String("str"))
        return Variant::fromString(text());
    if (kind == QLatin1String("vt"))
        return Variant::ofType(uint16_t(integer(0, UINT16_MAX, "a type code")));
    // A 32-bit float: "r4 bits 0x3F800000" gives exactly 1. The decimal form is parsed straight to
    // float and not by way of double, which avoids rounding twice.
    if (kind == QLatin1String("r4")) {
        if (const auto bits = floatBits(false))
            return Variant::fromFloat(std::bit_cast<float>(uint32_t(*bits)));
        const QString w = word("a number");
        const auto f = parseFloat<float>(w);
        if (!f)
            fail(QStringLiteral("\"%1\": \"%2\" is not a number").arg(st.keyword(), w));
        return Variant::fromFloat(f.value_or(0));
    }
    // A date is written and read as a double in the same two spellings as r8; the kind word only
    // decides which type the variant gets at the end.
    if (kind == QLatin1String("r8") || kind == QLatin1String("date")) {
        double d = 0;
        if (const auto bits = floatBits(true)) {
            d = std::bit_cast<double>(*bits);
        } else {
            const QString w = word("a number");
            const auto f = parseFloat<double>(w);
            if (!f)
                fail(QStringLiteral("\"%1\": \"%2\" is not a number").arg(st.keyword(), w));
            d = f.value_or(0);
        }
        return kind == QLatin1String("r8") ? Variant::fromDouble(d) : Variant::fromDate(d);
    }
    fail(QStringLiteral("\"%1\": unknown value kind \"%2\"").arg(st.keyword(), kind));
    return Variant();
}

// --- what waits for the whole source ----------------------------------------------------

struct DictTextReader::Pending
{
    // An entry of a value list: "#n" or a value defined in place.
    using ValueEntry = std::variant<int, std::unique_ptr<CAtrTypeVal>>;
    // Notes of one attribute. listGiven is true only for a value list in braces, even an empty
    // one; without it, or with "value-list domain", the values come from the attribute's domain.
    // slotAuto asks assignSlots to work out the slot number.
    struct Atr
    {
        bool slotAuto = false;
        bool listGiven = false;
        std::vector<ValueEntry> values;
        int line = 0;
    };
    // Notes of one type, with references as ids where 0 means none. The attribute references stay
    // words because "#n" and an id are looked up differently. slotsAuto starts as true, so the
    // number of regular slots is counted unless the source states one.
    struct Type
    {
        std::vector<int32_t> supers;
        std::vector<QString> atrRefs; // an id, or "#n"
        int32_t from = 0, to = 0, via = 0;
        int32_t diagram = 0, draws = 0, refType = 0;
        std::array<int32_t, 3> ends{};
        bool slotsAuto = true;
        int line = 0;
    };
    std::map<CAtrType *, Atr> atrs;
    // Pointers without ownership, in the order the values were read over all sources, so that "#n"
    // can also reach a value written inside an attribute. The values belong to the list entries
    // first and to their attributes after resolving.
    std::vector<CAtrTypeVal *> inlineValues; // numbered after the global values
    std::map<CObjType *, Type> types;
    std::map<CSymRect *, std::vector<int32_t>> rectTypes;
    std::map<CSymLine *, std::vector<int32_t>> lineTypes;
    std::map<CDrawTech *, std::pair<std::vector<int32_t>, std::vector<int32_t>>> techSymbols;
};

DictTextReader::DictTextReader()
    : m_dict(std::make_unique<TypeDictionary>()), m_pending(std::make_unique<Pending>())
{}

// Defined here and not in the class, because destroying the unique_ptr to Pending needs the
// complete struct, which this source file alone defines.
DictTextReader::~DictTextReader() = default;

void DictTextReader::error(const Statement &st, const QString &text)
{
    m_errors.append(QStringLiteral("%1:%2: %3").arg(m_origin).arg(st.line).arg(text));
}

void DictTextReader::warning(const QString &text)
{
    m_warnings.append(text);
}

// May be called several times before finish, and later sources can refer to records of earlier
// ones and the other way round. A text that cannot be tokenized or nested adds no record at all.
// Otherwise a faulty record does not stop the following ones, so one run reports as many faults as
// possible. The result covers this source alone.
bool DictTextReader::addSource(const QString &text, const QString &origin)
{
    m_origin = origin;
    const qsizetype before = m_errors.size();
    std::vector<Token> tokens;
    QString problem;
    std::vector<Statement> statements;
    size_t pos = 0;
    if (!tokenize(text, tokens, &problem)
        || !parseBlock(tokens, pos, statements, false, &problem)) {
        m_errors.append(origin + QStringLiteral(": ") + problem);
        return false;
    }
    for (const Statement &st : statements)
        readRecord(st);
    return m_errors.size() == before;
}

// Chooses the reader by the first word. Type records have several keywords, which typeClassName
// maps to the class to create; it gives null for other words, and the search goes on.
void DictTextReader::readRecord(const Statement &st)
{
    const QString key = st.keyword();
    if (key == QLatin1String("value")) {
        auto value = std::make_unique<CAtrTypeVal>();
        Cursor c(*this, st);
        readValue(st, c, *value);
        // The place in this list is the number by which "#n" names the value, so inserting a value
        // record in a source shifts the numbers of those behind it, including values written
        // inside attributes.
        m_dict->AtrTypeValList.push_back(std::move(value));
    } else if (key == QLatin1String("attribute")) {
        readAttribute(st);
    } else if (const char *className = typeClassName(key)) {
        readType(st, className);
    } else if (key == QLatin1String("rect-symbol")) {
        readSymRect(st);
    } else if (key == QLatin1String("line-symbol")) {
        readSymLine(st);
    } else if (key == QLatin1String("descriptor")) {
        readDescriptor(st);
    } else if (key == QLatin1String("layout-template")) {
        readLayTempl(st);
    } else if (key == QLatin1String("file-spec")) {
        readFileSpec(st);
    } else if (key == QLatin1String("drawing-technique")) {
        readDrawTech(st);
    } else {
        error(st, QStringLiteral("unknown record \"%1\"").arg(key));
    }
}

static bool needBlock(DictTextReader &r, const DictTextReader::Statement &st, bool want,
                      void (DictTextReader::*err)(const DictTextReader::Statement &,
                                                  const QString &))
{
    if (st.hasBlock == want)
        return true;
    (r.*err)(st, want ? QStringLiteral("\"%1\" needs a block in braces").arg(st.keyword())
                      : QStringLiteral("\"%1\" takes no block").arg(st.keyword()));
    return false;
}
// Leaves the calling function, not just the current loop pass, when the block is missing or
// unwanted. Inside a loop over fields the whole record is therefore given up and not added; the
// reported error makes finish fail anyway. It ends in a bare return, so it fits only void members
// and needs the semicolon behind it.
#define KALV_NEED_BLOCK(st, want)                            \
    if (!needBlock(*this, st, want, &DictTextReader::error)) \
    return

// value <domain> <number> [text <string id>] [desc <string id>] [flags ...]
void DictTextReader::readValue(const Statement &st, Cursor &c, CAtrTypeVal &value)
{
    KALV_NEED_BLOCK(st, false);
    value.m_idDom = c.i32("a domain id");
    value.m_numValInt = c.i32("a value number");
    while (!c.atEnd() && !c.failed) {
        const QString key = c.word();
        if (key == QLatin1String("text"))
            value.m_strIdValInt = c.u32("a string id");
        else if (key == QLatin1String("desc"))
            value.m_strIdDescExt = c.u32("a string id");
        else if (key == QLatin1String("flags"))
            value.m_bin = c.flags(ListedFlags);
        else
            c.fail(QStringLiteral("value: unknown field \"%1\"").arg(key));
    }
}

void DictTextReader::readAttribute(const Statement &st)
{
    KALV_NEED_BLOCK(st, true);
    auto atr = std::make_unique<CAtrType>();
    // The notes are created before the record moves into the dictionary. The reference stays valid
    // while other attributes are added, since a std::map does not move its nodes.
    Pending::Atr &p = m_pending->atrs[atr.get()];
    p.line = st.line;
    Cursor head(*this, st);
    atr->m_id = head.i32("an attribute id");
    atr->m_code = head.text("a code in quotes");
    head.done();
    for (const Statement &f : st.block) {
        const QString key = f.keyword();
        Cursor c(*this, f);
        // Three forms lead to two cases. A block lists the values one by one; "domain", like
        // leaving the field out, lets resolveValueLists collect the values that carry this
        // attribute's domain.
        if (key == QLatin1String("value-list")) {
            p.listGiven = true;
            if (!f.hasBlock) {
                const QString w = c.word("\"domain\" or a block");
                if (w != QLatin1String("domain"))
                    c.fail(QStringLiteral("value-list: \"domain\" or a block expected"));
                p.listGiven = false;
                continue;
            }
            for (const Statement &e : f.block) {
                if (e.keyword() == QLatin1String("value")) {
                    auto value = std::make_unique<CAtrTypeVal>();
                    Cursor vc(*this, e);
                    // The value is numbered through inlineValues and owned by the entry in
                    // p.values. Taking the raw pointer must come before the move, which empties
                    // the local variable.
                    readValue(e, vc, *value);
                    m_pending->inlineValues.push_back(value.get());
                    p.values.emplace_back(std::move(value));
                } else if (e.keyword().startsWith(QLatin1Char('#'))) {
                    // Here the reference is the first word of its statement, so the cursor starts
                    // at 0. Only its form is checked now, 1 being the lowest number; whether such
                    // a value exists is known once all sources have been read.
                    Cursor ec(*this, e, 0);
                    const QString w = ec.word();
                    const auto nr = parseInteger(w.mid(1));
                    if (!nr || *nr < 1 || *nr > INT32_MAX)
                        error(e, QStringLiteral("\"%1\" is no value number").arg(w));
                    else
                        p.values.emplace_back(int(*nr));
                    ec.done();
                } else {
                    error(e, QStringLiteral(
                                 "a value list holds \"value\" records and \"#n\" references"));
                }
            }
            continue;
        }
        if (f.hasBlock) {
            error(f, QStringLiteral("\"%1\" takes no block").arg(key));
            continue;
        }
        if (key == QLatin1String("target-code")) {
            atr->m_codeTrg = c.text();
        } else if (key == QLatin1String("seq")) {
            atr->m_seqNr = c.i32();
        } else if (key == QLatin1String("data-type")) {
            atr->m_dataType = int32_t(c.code(DataTypes, "a data type"));
        } else if (key == QLatin1String("length")) {
            atr->m_length = c.i32();
        } else if (key == QLatin1String("precision")) {
            atr->m_prec = c.i32();
        } else if (key == QLatin1String("flags")) {
            atr->m_bin = c.flags(AtrFlags);
        } else if (key == QLatin1String("short-name")) {
            atr->m_colHead = c.text();
        } else if (key == QLatin1String("name")) {
            atr->m_rowHead = c.text();
        } else if (key == QLatin1String("long-name")) {
            atr->m_prompt = c.text();
        } else if (key == QLatin1String("list-kind")) {
            atr->m_lovType = int32_t(c.code(ListKinds, "a list kind"));
        } else if (key == QLatin1String("domain")) {
            atr->m_idDom = c.i32("a domain id");
        } else if (key == QLatin1String("storage")) {
            atr->m_metaType = int32_t(c.code(StorageKinds, "a storage kind"));
        } else if (key == QLatin1String("slot")) {
            // Not being at the end with the cursor still behind the keyword proves that a second
            // token exists, so it can be looked at without consuming it. Reading the word
            // afterwards moves the cursor on, so that done finds nothing left over.
            if (!c.atEnd() && f.tokens[1].text == QLatin1String("auto")) {
                c.word();
                p.slotAuto = true;
            } else {
                atr->m_slotIndex = c.i32("a slot number");
                p.slotAuto = false;
            }
        } else {
            error(f, QStringLiteral("attribute: unknown field \"%1\"").arg(key));
            continue;
        }
        c.done();
    }
    // An attribute kept in a slot gets its number automatically unless a slot field says
    // otherwise. This waits until the fields have been read because "storage" may stand behind
    // "slot" or be absent, and the storage kind decides whether a slot applies.
    bool slotGiven = false;
    for (const Statement &f : st.block)
        slotGiven |= f.keyword() == QLatin1String("slot");
    if (!slotGiven && atr->m_metaType == CAtrType::MetaSlot)
        p.slotAuto = true;
    m_dict->AtrTypeList.push_back(std::move(atr));
}

void DictTextReader::readType(const Statement &st, const char *className)
{
    KALV_NEED_BLOCK(st, true);
    // The class comes from the registry by name, so the classes must be registered before a source
    // with type records is added. The static_cast relies on typeClassName naming only classes
    // derived from CObjType.
    std::unique_ptr<CObjType> type(static_cast<CObjType *>(ClassRegistry::create(className)));
    if (!type) {
        error(st, QStringLiteral("the class %1 is not registered").arg(QLatin1String(className)));
        return;
    }
    Pending::Type &p = m_pending->types[type.get()];
    p.line = st.line;
    Cursor head(*this, st);
    type->m_id = head.i32("a type id");
    type->m_name = head.text("a name in quotes");
    head.done();

    // One function reads all kinds of types. These casts are null for classes that lack the
    // matching fields, and the branches below test them to refuse a field that the record's class
    // does not have, for instance "from" on an object type.
    auto *rel = dynamic_cast<CDictRelType *>(type.get());
    auto *obj = dynamic_cast<CDictObjType *>(type.get());
    auto *view = dynamic_cast<CDictVwObjType *>(type.get());
    auto *diag = dynamic_cast<CDiagObjType *>(type.get());
    auto *sym = dynamic_cast<CDiagRelType *>(type.get());
    auto *lineType = dynamic_cast<CDiagRelLineType *>(type.get());
    const QString kw = st.keyword();

    for (const Statement &f : st.block) {
        const QString key = f.keyword();
        Cursor c(*this, f);
        if (f.hasBlock) {
            error(f, QStringLiteral("\"%1\" takes no block").arg(key));
            continue;
        }
        auto notHere = [&]() { error(f, QStringLiteral("%1 has no field \"%2\"").arg(kw, key)); };
        if (key == QLatin1String("code")) {
            type->m_code = c.text();
        } else if (key == QLatin1String("short-code")) {
            type->m_codeShort = c.text();
        } else if (key == QLatin1String("plural")) {
            type->m_namePl = c.text();
        } else if (key == QLatin1String("type-code")) {
            type->m_typeCode = c.i32();
        } else if (key == QLatin1String("version")) {
            type->m_version = c.i32();
        } else if (key == QLatin1String("image")) {
            type->m_image = c.i32();
        } else if (key == QLatin1String("flags")) {
            type->m_bin = c.flags(rel ? RelTypeFlags : TypeFlags);
        } else if (key == QLatin1String("super")) {
            // Several "super" statements add up, and the order of the ids is kept.
            const std::vector<int32_t> ids = c.ids();
            p.supers.insert(p.supers.end(), ids.begin(), ids.end());
        } else if (key == QLatin1String("regular-slots")) {
            if (!c.atEnd() && f.tokens[1].text == QLatin1String("auto")) {
                c.word();
                p.slotsAuto = true;
            } else {
                type->m_regularSlots = c.i32();
                p.slotsAuto = false;
            }
        } else if (key == QLatin1String("user-slots")) {
            type->m_userSlots = c.i32();
        } else if (key == QLatin1String("attributes")) {
            // The references are collected as words because an attribute may be defined further
            // down or in another source. "#3" means the third attribute record, while "3" means
            // the attribute with id 3.
            while (!c.atEnd() && !c.failed)
                p.atrRefs.push_back(c.word("an attribute id or #n"));
        } else if (key == QLatin1String("default")) {
            auto def = std::make_unique<CAtrTypeDef>();
            def->m_attrId = c.i32("an attribute id");
            def->m_type = c.i32("a definition type");
            def->m_default = c.value();
            type->atrTypeDefs().push_back(std::move(def));
        } else if (key == QLatin1String("descriptor-nr")) {
            if (!obj) {
                notHere();
                continue;
            }
            obj->m_descriptorNr = c.i32();
        } else if (key == QLatin1String("generation")) {
            if (!view) {
                notHere();
                continue;
            }
            view->m_genKind = c.i32();
        } else if (key == QLatin1String("ref-type")) {
            if (!diag) {
                notHere();
                continue;
            }
            p.refType = c.i32("a type id");
        } else if (key == QLatin1String("from") || key == QLatin1String("to")
                   || key == QLatin1String("via")) {
            if (!rel) {
                notHere();
                continue;
            }
            // "from A to B via C", in one statement or several.
            c.pos = 0;
            while (!c.atEnd() && !c.failed) {
                const QString end = c.word();
                int32_t *slot = end == QLatin1String("from")  ? &p.from
                                : end == QLatin1String("to")  ? &p.to
                                : end == QLatin1String("via") ? &p.via
                                                              : nullptr;
                if (!slot) {
                    c.fail(QStringLiteral("\"from\", \"to\" or \"via\" expected, found \"%1\"")
                               .arg(end));
                    break;
                }
                *slot = c.i32("a type id");
            }
        } else if (key == QLatin1String("relation-name")) {
            if (!rel) {
                notHere();
                continue;
            }
            rel->m_relName = c.text();
        } else if (key == QLatin1String("second-name")) {
            if (!rel) {
                notHere();
                continue;
            }
            rel->m_name2 = c.text();
        } else if (key == QLatin1String("roles")) {
            if (!rel) {
                notHere();
                continue;
            }
            // Reads one number for each role the relation type has, so a short list is reported as
            // missing a number and a long one is caught by done.
            for (int32_t &role : rel->m_roles)
                role = c.i32();
        } else if (key == QLatin1String("diagram")) {
            if (!sym) {
                notHere();
                continue;
            }
            p.diagram = c.i32("a type id");
        } else if (key == QLatin1String("draws")) {
            if (!sym) {
                notHere();
                continue;
            }
            p.draws = c.i32("a type id");
        } else if (key == QLatin1String("kind")) {
            if (!sym) {
                notHere();
                continue;
            }
            sym->m_kind = c.i32();
        } else if (key == QLatin1String("ends")) {
            if (!lineType) {
                notHere();
                continue;
            }
            // All three ids must be written, with 0 for an end that names no symbol type. They
            // become pointers in resolveTypes.
            for (int32_t &end : p.ends)
                end = c.i32("a type id");
        } else if (key == QLatin1String("words")) {
            if (!lineType) {
                notHere();
                continue;
            }
            lineType->m_n2 = c.i32();
            lineType->m_n3 = c.i32();
        } else {
            error(f, QStringLiteral("%1: unknown field \"%2\"").arg(kw, key));
            continue;
        }
        c.done();
    }
    m_dict->ObjTypeList.push_back(std::move(type));
}

void DictTextReader::readSymRect(const Statement &st)
{
    KALV_NEED_BLOCK(st, true);
    auto sym = std::make_unique<CSymRect>();
    Cursor head(*this, st);
    sym->m_id = head.i32("a symbol id");
    sym->m_name = head.text("a name in quotes");
    head.done();
    // The element types stay ids here, since the types may not have been read yet. This map entry
    // is what resolveTypes looks up by the symbol's address.
    std::vector<int32_t> &types = m_pending->rectTypes[sym.get()];
    for (const Statement &f : st.block) {
        KALV_NEED_BLOCK(f, false);
        Cursor c(*this, f);
        const QString key = f.keyword();
        if (key == QLatin1String("roundness"))
            sym->m_roundness = c.i32();
        else if (key == QLatin1String("flags"))
            sym->m_bin = c.flags(ListedFlags);
        else if (key == QLatin1String("element-types"))
            for (int32_t id : c.ids())
                types.push_back(id);
        else
            error(f, QStringLiteral("rect-symbol: unknown field \"%1\"").arg(key));
        c.done();
    }
    m_dict->SymRectList.push_back(std::move(sym));
}

void DictTextReader::readSymLine(const Statement &st)
{
    KALV_NEED_BLOCK(st, true);
    auto sym = std::make_unique<CSymLine>();
    Cursor head(*this, st);
    sym->m_id = head.i32("a symbol id");
    sym->m_name = head.text("a name in quotes");
    head.done();
    std::vector<int32_t> &types = m_pending->lineTypes[sym.get()];
    for (const Statement &f : st.block) {
        KALV_NEED_BLOCK(f, false);
        Cursor c(*this, f);
        const QString key = f.keyword();
        if (key == QLatin1String("flags"))
            sym->m_bin = c.flags(ListedFlags);
        else if (key == QLatin1String("element-types"))
            for (int32_t id : c.ids())
                types.push_back(id);
        else
            error(f, QStringLiteral("line-symbol: unknown field \"%1\"").arg(key));
        c.done();
    }
    m_dict->SymLineList.push_back(std::move(sym));
}

void DictTextReader::readDescriptor(const Statement &st)
{
    KALV_NEED_BLOCK(st, true);
    auto desc = std::make_unique<CDescriptor>();
    Cursor head(*this, st);
    desc->m_id = head.i32("a descriptor id");
    desc->m_name = head.text("a name in quotes");
    head.done();
    for (const Statement &f : st.block) {
        KALV_NEED_BLOCK(f, false);
        Cursor c(*this, f);
        const QString key = f.keyword();
        if (key == QLatin1String("type")) {
            desc->m_objTypeId = c.i32("a type id");
        } else if (key == QLatin1String("seq")) {
            desc->m_seqNr = c.i32();
        } else if (key == QLatin1String("flags")) {
            desc->m_bin = c.flags(ListedFlags);
        } else if (key == QLatin1String("unit")) {
            auto unit = std::make_unique<CDescUnit>();
            unit->m_seqNr = c.i32("a sequence number");
            // The parts of a unit share one statement and may come in any order, each led by its
            // own word. Text that belongs before or after the attribute must be quoted, so it
            // cannot be mistaken for one of those words.
            while (!c.atEnd() && !c.failed) {
                const QString k = c.word();
                if (k == QLatin1String("before"))
                    unit->m_before = c.text();
                else if (k == QLatin1String("after"))
                    unit->m_after = c.text();
                else if (k == QLatin1String("attr"))
                    unit->m_attrId = c.i32("an attribute id");
                else if (k == QLatin1String("flags")) {
                    // Flags run to the end of the statement.
                    unit->m_bin = c.flags(UnitFlags);
                } else
                    c.fail(QStringLiteral("unit: unknown field \"%1\"").arg(k));
            }
            desc->appendUnit(std::move(unit));
        } else {
            error(f, QStringLiteral("descriptor: unknown field \"%1\"").arg(key));
        }
        c.done();
    }
    m_dict->DescriptorList.push_back(std::move(desc));
}

void DictTextReader::readLayTempl(const Statement &st)
{
    KALV_NEED_BLOCK(st, true);
    auto templ = std::make_unique<CLayTempl>();
    Cursor head(*this, st);
    templ->m_id = head.i32("a template id");
    templ->m_name = head.text("a name in quotes");
    head.done();
    for (const Statement &f : st.block) {
        const QString key = f.keyword();
        if (key == QLatin1String("line")) {
            KALV_NEED_BLOCK(f, true);
            readLine(f, *templ);
            continue;
        }
        KALV_NEED_BLOCK(f, false);
        // Starting at 0 makes the keyword the first field name, so several fields may share a
        // line, as in "number 3 symbol 5 shadow 0". The loop consumes the whole statement or
        // fails, which is why no call of done is needed.
        Cursor c(*this, f, 0);
        while (!c.atEnd() && !c.failed) {
            const QString k = c.word();
            if (k == QLatin1String("element-type")) {
                templ->m_idDrt = c.i32("a type id");
            } else if (k == QLatin1String("number")) {
                templ->m_seqNrLt = c.i32();
            } else if (k == QLatin1String("symbol")) {
                templ->setSymbolId(c.i32("a symbol id"));
            } else if (k == QLatin1String("flags")) {
                templ->m_bin = c.flags(ListedFlags);
            } else if (k == QLatin1String("shadow")) {
                templ->m_shadow = c.i32();
            } else if (k == QLatin1String("size")) {
                templ->m_sizeX = c.i32();
                templ->m_sizeY = c.i32();
            } else if (k == QLatin1String("brush")) {
                // The brush takes the rest of the statement, so other template fields must stand
                // before it or on another line. The pen below works the same way. Parts that are
                // not named keep the value the template was created with.
                while (!c.atEnd() && !c.failed) {
                    const QString b = c.word();
                    if (b == QLatin1String("style"))
                        templ->m_brush.style = c.u32();
                    else if (b == QLatin1String("color"))
                        templ->m_brush.color = c.u32("a colour");
                    else if (b == QLatin1String("hatch"))
                        templ->m_brush.hatch = c.u32();
                    else
                        c.fail(QStringLiteral("brush: unknown field \"%1\"").arg(b));
                }
            } else if (k == QLatin1String("pen")) {
                while (!c.atEnd() && !c.failed) {
                    const QString b = c.word();
                    if (b == QLatin1String("style")) {
                        templ->m_pen.style = c.u32();
                    } else if (b == QLatin1String("color")) {
                        templ->m_pen.color = c.u32("a colour");
                    } else if (b == QLatin1String("width")) {
                        templ->m_pen.widthX = c.i32();
                        // The second width is optional, so the next word is only looked at. "width
                        // 2 3" sets both, while in "width 2 color 0" the word color is no number
                        // and is left to the loop, with the second width unchanged.
                        if (!c.atEnd() && parseInteger(f.tokens[c.pos].text))
                            templ->m_pen.widthY = c.i32();
                    } else {
                        c.fail(QStringLiteral("pen: unknown field \"%1\"").arg(b));
                    }
                }
            } else {
                c.fail(QStringLiteral("layout-template: unknown field \"%1\"").arg(k));
            }
        }
    }
    m_dict->LayTemplList.push_back(std::move(templ));
}

void DictTextReader::readLine(const Statement &st, CLayTempl &templ)
{
    auto obj = std::make_unique<CLayTemplObj>();
    Cursor head(*this, st);
    obj->m_seqNrLto = head.i32("a sequence number");
    head.done();
    // The order is part of the meaning: the place of a name in this list is the index of its
    // condition within a step.
    static const char *const condNames[] = {"relation", "source", "target", "sub"};
    for (const Statement &f : st.block) {
        KALV_NEED_BLOCK(f, false);
        Cursor c(*this, f);
        const QString key = f.keyword();
        if (key == QLatin1String("source")) {
            obj->m_type = c.i32();
        } else if (key == QLatin1String("attr")) {
            obj->m_idAttr.setId(c.i32("an attribute id"));
        } else if (key == QLatin1String("descriptor")) {
            obj->m_idDesr.setId(c.i32("a descriptor id"));
        } else if (key == QLatin1String("position")) {
            obj->m_position = c.i32();
        } else if (key == QLatin1String("flags")) {
            obj->m_bin = c.flags(LineFlags);
        } else if (key == QLatin1String("color")) {
            obj->m_crTxt = c.u32("a colour");
        } else if (key == QLatin1String("font")) {
            CLayTemplObj::TextFont &font = obj->m_txtFont;
            while (!c.atEnd() && !c.failed) {
                const QString k = c.word();
                if (k == QLatin1String("face")) {
                    font.setFaceName(c.text());
                } else if (k == QLatin1String("face-bytes")) {
                    // Gives the face name as raw bytes in hex, for content that a quoted text
                    // might not reproduce. The count must match the field exactly, 64 hex digits
                    // for 32 bytes, because the copy fills the array from its start and neither
                    // pads nor cuts.
                    const QByteArray bytes = QByteArray::fromHex(c.word().toLatin1());
                    if (bytes.size() != qsizetype(font.face.size()))
                        c.fail(QStringLiteral("font: face-bytes needs 32 bytes"));
                    else
                        std::copy(bytes.begin(), bytes.end(), font.face.begin());
                } else if (k == QLatin1String("height")) {
                    font.height = c.i32();
                } else if (k == QLatin1String("width")) {
                    font.width = c.i32();
                } else if (k == QLatin1String("escapement")) {
                    font.escapement = c.i32();
                } else if (k == QLatin1String("orientation")) {
                    font.orientation = c.i32();
                } else if (k == QLatin1String("weight")) {
                    font.weight = c.i32();
                } else if (k == QLatin1String("italic")) {
                    font.italic = c.u8();
                } else if (k == QLatin1String("underline")) {
                    font.underline = c.u8();
                } else if (k == QLatin1String("strike-out")) {
                    font.strikeOut = c.u8();
                } else if (k == QLatin1String("charset")) {
                    font.charSet = c.u8();
                } else if (k == QLatin1String("out-precision")) {
                    font.outPrecision = c.u8();
                } else if (k == QLatin1String("clip-precision")) {
                    font.clipPrecision = c.u8();
                } else if (k == QLatin1String("quality")) {
                    font.quality = c.u8();
                } else if (k == QLatin1String("pitch-family")) {
                    font.pitchAndFamily = c.u8();
                } else {
                    c.fail(QStringLiteral("font: unknown field \"%1\"").arg(k));
                }
            }
        } else if (key == QLatin1String("step")) {
            const int64_t n = c.integer(1, 2, "step 1 or 2");
            // Steps count from 1 in the source and from 0 in the array. A bad number has been
            // reported already and comes back as 0; the test then picks the first step, so the
            // index stays inside the array while reading winds down.
            CLayTemplObj::Step &step = obj->m_steps[size_t(n > 0 ? n - 1 : 0)];
            while (!c.atEnd() && !c.failed) {
                const QString k = c.word();
                if (k == QLatin1String("relation"))
                    step.relType.setId(c.i32("a relation type id"));
                else if (k == QLatin1String("start"))
                    step.relStart = c.i32();
                else if (k == QLatin1String("end"))
                    step.relEnd = c.i32();
                else
                    c.fail(QStringLiteral("step: unknown field \"%1\"").arg(k));
            }
        } else if (key == QLatin1String("condition")) {
            const int64_t n = c.integer(1, 2, "step 1 or 2");
            const QString which = c.word("relation, source, target or sub");
            int index = -1;
            for (int i = 0; i < 4; ++i) {
                if (which == QLatin1String(condNames[i]))
                    index = i;
            }
            if (index < 0) {
                c.fail(QStringLiteral("condition: relation, source, target or sub expected"));
            } else {
                // Both numbers choose the place: "condition 2 target 55 i4 1" fills the second
                // step's third condition, index 1 and index 2, with attribute 55 and the long
                // value 1. Writing the same condition again replaces it.
                CLayTemplObj::Condition &cond =
                    obj->m_steps[size_t(n > 0 ? n - 1 : 0)].conds[size_t(index)];
                cond.attr.setId(c.i32("an attribute id"));
                cond.value = c.value();
            }
        } else {
            error(f, QStringLiteral("line: unknown field \"%1\"").arg(key));
        }
        c.done();
    }
    templ.addObject(std::move(obj));
}

void DictTextReader::readFileSpec(const Statement &st)
{
    KALV_NEED_BLOCK(st, true);
    auto spec = std::make_unique<CIEFileSpec>();
    // The shipped data must not depend on the locale of the machine that builds it.
    spec->m_decimalSign = QStringLiteral(".");
    Cursor head(*this, st);
    spec->m_name = head.text("a name in quotes");
    head.done();
    for (const Statement &f : st.block) {
        KALV_NEED_BLOCK(f, false);
        Cursor c(*this, f);
        const QString key = f.keyword();
        if (key == QLatin1String("object-type")) {
            spec->m_objType.setId(c.i32("a type id"));
        } else if (key == QLatin1String("skip-lines")) {
            spec->m_skipLines = c.i32();
        } else if (key == QLatin1String("field-separator")) {
            spec->m_fieldSep = c.text();
        } else if (key == QLatin1String("text-separator")) {
            spec->m_textSep = c.text();
        } else if (key == QLatin1String("column-width")) {
            spec->m_columnWidth = c.i32();
        } else if (key == QLatin1String("file-type")) {
            spec->m_fileType = c.i32();
        } else if (key == QLatin1String("date-sequence")) {
            spec->m_dateSequence = c.text();
        } else if (key == QLatin1String("date-separator")) {
            spec->m_dateSep = c.text();
        } else if (key == QLatin1String("time-separator")) {
            spec->m_timeSep = c.text();
        } else if (key == QLatin1String("four-digit-year")) {
            spec->m_fourDigitYear = c.i32();
        } else if (key == QLatin1String("decimal-sign")) {
            spec->m_decimalSign = c.text();
        } else if (key == QLatin1String("time-in-date")) {
            spec->m_timeInDate = c.i32();
        } else if (key == QLatin1String("value-a")) {
            spec->m_valueA = c.i32();
        } else if (key == QLatin1String("value-b")) {
            spec->m_valueB = c.i32();
        } else if (key == QLatin1String("column")) {
            // Each column statement adds one column, in source order. The quoted name comes first
            // and the remaining fields follow as pairs in any order; those left out keep the
            // defaults of CIEFileCol.
            CIEFileCol col;
            col.m_name = c.text("a column name in quotes");
            while (!c.atEnd() && !c.failed) {
                const QString k = c.word();
                if (k == QLatin1String("attr"))
                    col.m_attr.setId(c.i32("an attribute id"));
                else if (k == QLatin1String("ref-code"))
                    col.m_refCode = c.i32();
                else if (k == QLatin1String("type"))
                    col.m_type.setId(c.i32("a type id"));
                else if (k == QLatin1String("position"))
                    col.m_position = c.i32();
                else if (k == QLatin1String("max-length"))
                    col.m_maxLength = c.i32();
                else if (k == QLatin1String("remove-zeros"))
                    col.m_removeLeadingZeros = c.i32();
                else if (k == QLatin1String("string-conv"))
                    col.m_stringConv = c.i32();
                else if (k == QLatin1String("code-conv"))
                    col.m_codeConv = c.i32();
                else if (k == QLatin1String("result-conv"))
                    col.m_resultConv = c.i32();
                else
                    c.fail(QStringLiteral("column: unknown field \"%1\"").arg(k));
            }
            spec->m_columns.push_back(std::move(col));
        } else {
            error(f, QStringLiteral("file-spec: unknown field \"%1\"").arg(key));
        }
        c.done();
    }
    m_dict->FileSpecList.push_back(std::move(spec));
}

void DictTextReader::readDrawTech(const Statement &st)
{
    KALV_NEED_BLOCK(st, true);
    auto tech = std::make_unique<CDrawTech>();
    Cursor head(*this, st);
    tech->m_id = head.i32("a technique id");
    tech->m_name = head.text("a name in quotes");
    head.done();
    auto &symbols = m_pending->techSymbols[tech.get()];
    for (const Statement &f : st.block) {
        KALV_NEED_BLOCK(f, false);
        Cursor c(*this, f);
        const QString key = f.keyword();
        if (key == QLatin1String("flags")) {
            tech->m_flags = c.u32();
        } else if (key == QLatin1String("description")) {
            tech->m_description = c.text();
        } else if (key == QLatin1String("rect-symbols")) {
            // Repeated statements add to the list, and the order is kept. The first list of the
            // pair holds rectangle symbols and the second line symbols; resolveTypes unpacks them
            // in the same order.
            for (int32_t id : c.ids())
                symbols.first.push_back(id);
        } else if (key == QLatin1String("line-symbols")) {
            for (int32_t id : c.ids())
                symbols.second.push_back(id);
        } else if (key == QLatin1String("template")) {
            auto entry = std::make_unique<CDrawTechLT>();
            entry->m_templ.setId(c.i32("a template id"));
            // What follows the template id is optional, so the next word is looked at first.
            // "default" is shorthand for the default flag, and "flags" takes a number. Another
            // word is left unread and reported by done.
            if (!c.atEnd() && f.tokens[c.pos].text == QLatin1String("default")) {
                c.word();
                entry->m_flags = CDrawTechLT::FlagDefault;
            } else if (!c.atEnd() && f.tokens[c.pos].text == QLatin1String("flags")) {
                c.word();
                entry->m_flags = c.u32();
            }
            tech->addEntry(std::move(entry));
        } else {
            error(f, QStringLiteral("drawing-technique: unknown field \"%1\"").arg(key));
        }
        c.done();
    }
    m_dict->DrawTechList.push_back(std::move(tech));
}

// --- resolution ---------------------------------------------------------------------------

std::unique_ptr<TypeDictionary> DictTextReader::finish()
{
    // Resolving after a read error would only add messages about records that were dropped, and
    // the notes may then hold keys of records that no longer exist.
    if (!m_errors.isEmpty())
        return nullptr;
    TypeDictionaryScope scope(std::move(m_dict)); // the lookups search the new dictionary
    // Slots depend on complete attribute lists, so they are assigned only after types have been
    // resolved without error. The id checks come last and produce warnings only, so they can
    // refuse nothing.
    resolveValueLists();
    resolveTypes();
    if (m_errors.isEmpty())
        assignSlots();
    if (m_errors.isEmpty())
        checkIdRefs();
    // The new dictionary was current only for the lookups. Commit hands out the one that was
    // current before, and setting that one again hands back the new one, so the caller owns the
    // result and the program's current dictionary is the same as before the call.
    std::unique_ptr<TypeDictionary> previous = scope.commit();
    std::unique_ptr<TypeDictionary> built = TypeDictionary::setCurrent(std::move(previous));
    if (!m_errors.isEmpty())
        return nullptr;
    return built;
}

void DictTextReader::resolveValueLists()
{
    TypeDictionary &dict = TypeDictionary::current();
    // The count is final here because the sources have been read, and it is the border for "#n".
    // With 10 global values, #10 is the last of them and #12 is the second value written inside an
    // attribute.
    const size_t globalCount = dict.AtrTypeValList.size();
    for (const auto &atr : dict.AtrTypeList) {
        Pending::Atr &p = m_pending->atrs[atr.get()];
        // Whether an attribute has a list of its own depends on its list kind. For the other kinds
        // no list is created, and values given in braces are reported as a warning because they
        // would be lost.
        if (!CAtrType::persistsValueList(atr->m_lovType)) {
            if (p.listGiven && !p.values.empty())
                warning(
                    QStringLiteral("attribute %1: its list kind keeps no values; the value list is "
                                   "not stored")
                        .arg(atr->m_id));
            continue;
        }
        atr->createValueList();
        // Values of the domain are shared, not copied: several attributes of one domain point to
        // the same records, in the order of the global list. An empty result is only a warning, as
        // a misspelt domain id would look just like this.
        if (!p.listGiven) {
            for (const auto &value : dict.AtrTypeValList) {
                if (value->m_idDom == atr->m_idDom)
                    atr->appendValue(value.get());
            }
            if (atr->values().empty())
                warning(QStringLiteral("attribute %1: no values in domain %2")
                            .arg(atr->m_id)
                            .arg(atr->m_idDom));
            continue;
        }
        for (auto &entry : p.values) {
            if (auto *owned = std::get_if<std::unique_ptr<CAtrTypeVal>>(&entry)) {
                // Ownership moves to the attribute while the object keeps its address, so the
                // pointer in inlineValues still serves "#n" references from other attributes,
                // whether they are resolved before or after this one.
                atr->appendOwnedValue(std::move(*owned));
                continue;
            }
            const size_t nr = size_t(std::get<int>(entry));
            if (nr <= globalCount) {
                atr->appendValue(dict.AtrTypeValList[nr - 1].get());
            } else if (nr - globalCount <= m_pending->inlineValues.size()) {
                atr->appendValue(m_pending->inlineValues[nr - globalCount - 1]);
            } else {
                m_errors.append(
                    QStringLiteral("attribute %1: no value #%2").arg(atr->m_id).arg(nr));
            }
        }
    }
}

void DictTextReader::resolveTypes()
{
    TypeDictionary &dict = TypeDictionary::current();
    // Looks a type up in the new dictionary, which finish made current. Id 0 means no reference
    // and is an error only where one is required; any other id must exist. It returns null in both
    // cases, so callers that go on to check the class must first test for a result, or one fault
    // would be reported twice.
    auto findType = [&](int32_t id, const CObjType &from, const char *what,
                        bool required) -> CObjType * {
        if (id == 0) {
            if (required)
                m_errors.append(QStringLiteral("type %1: %2 is missing")
                                    .arg(from.m_id)
                                    .arg(QLatin1String(what)));
            return nullptr;
        }
        CObjType *found = FindObjTypeById(id);
        if (!found)
            m_errors.append(QStringLiteral("type %1: %2 %3 names no type")
                                .arg(from.m_id)
                                .arg(QLatin1String(what))
                                .arg(id));
        return found;
    };
    auto wrongClass = [&](const CObjType &from, const char *what, int32_t id,
                          const char *expected) {
        m_errors.append(QStringLiteral("type %1: %2 %3 is not %4")
                            .arg(from.m_id)
                            .arg(QLatin1String(what))
                            .arg(id)
                            .arg(QLatin1String(expected)));
    };

    QHash<int32_t, int> typeIds;
    for (const auto &type : dict.ObjTypeList) {
        // The count before the increment is compared, so the warning comes at the second use of an
        // id and not again: for three types with the same id the values are 0, 1 and 2, which
        // gives one warning.
        if (typeIds[type->m_id]++ == 1)
            warning(QStringLiteral("type id %1 is used more than once").arg(type->m_id));
    }
    QHash<int32_t, CAtrType *> atrById;
    // Walking backwards lets the earliest record win when attributes share an id, since each
    // insert replaces the one before. A later attribute with the same id can still be reached by
    // its number with "#n".
    for (auto it = dict.AtrTypeList.rbegin(); it != dict.AtrTypeList.rend(); ++it)
        atrById.insert((*it)->m_id, it->get());

    for (const auto &typePtr : dict.ObjTypeList) {
        CObjType &type = *typePtr;
        Pending::Type &p = m_pending->types[&type];
        // Super type 0 is stored as a null pointer instead of being left out, so the entries keep
        // their places. Code that walks this list has to expect null.
        for (int32_t id : p.supers)
            type.m_superTypes.push_back(id == 0 ? nullptr
                                                : findType(id, type, "super type", false));
        for (const QString &ref : p.atrRefs) {
            CAtrType *atr = nullptr;
            if (ref.startsWith(QLatin1Char('#'))) {
                const auto nr = parseInteger(ref.mid(1));
                if (nr && *nr >= 1 && size_t(*nr) <= dict.AtrTypeList.size())
                    atr = dict.AtrTypeList[size_t(*nr - 1)].get();
            } else if (const auto id = parseInteger(ref)) {
                atr = atrById.value(int32_t(*id));
            }
            if (!atr) {
                m_errors.append(
                    QStringLiteral("type %1: attribute %2 is not defined").arg(type.m_id).arg(ref));
                continue;
            }
            // The test must come before the append, which would make it true each time. An
            // attribute listed twice is only warned about and is added again, so it also takes a
            // second place in the count of assignSlots.
            if (type.hasAtr(atr))
                warning(QStringLiteral("type %1 lists attribute %2 twice").arg(type.m_id).arg(ref));
            type.appendAtrType(atr);
        }
        // Starting from the lowest number lets the first default pass. Pairs of sequence number
        // and definition type such as (10,1), (10,2), (20,1) are in order; (10,2) followed by
        // (10,1) gives a warning. The source order is kept, nothing is sorted here.
        int32_t lastSeq = INT32_MIN;
        int32_t lastDefType = INT32_MIN;
        for (const auto &def : type.atrTypeDefs()) {
            if (CAtrType *atr = atrById.value(def->m_attrId))
                def->setAttr(atr);
            // Defaults are kept ordered by the attribute's sequence number, then
            // by definition type; later insertions rely on that order.
            const int32_t seq = def->m_attr ? def->m_attr->m_seqNr : 0;
            if (seq < lastSeq || (seq == lastSeq && def->m_type < lastDefType))
                warning(QStringLiteral("type %1: default of attribute %2 is out of order (by seq, "
                                       "then definition type)")
                            .arg(type.m_id)
                            .arg(def->m_attrId));
            lastSeq = seq;
            lastDefType = def->m_type;
            if (!type.findAtr(def->m_attrId))
                warning(QStringLiteral("type %1: default of attribute %2, which it does not list")
                            .arg(type.m_id)
                            .arg(def->m_attrId));
        }

        if (auto *rel = dynamic_cast<CDictRelType *>(&type)) {
            const int32_t ids[3] = {p.from, p.to, p.via};
            CDictObjType **ends[3] = {&rel->m_ref, &rel->m_isRef, &rel->m_sub};
            const char *names[3] = {"from", "to", "via"};
            // The first two ends are required and "via" is optional. The pointers in ends and the
            // ids run in the same order. A type that exists but is no object type gets its own
            // message, while a missing or unknown one was already reported by findType.
            for (int i = 0; i < 3; ++i) {
                CObjType *end = findType(ids[i], type, names[i], i < 2);
                *ends[i] = dynamic_cast<CDictObjType *>(end);
                if (end && !*ends[i])
                    wrongClass(type, names[i], ids[i], "an object type");
            }
        } else if (p.from || p.to || p.via) {
            m_errors.append(QStringLiteral("type %1 is no relation type").arg(type.m_id));
        }
        if (auto *diag = dynamic_cast<CDiagObjType *>(&type))
            diag->m_refType = findType(p.refType, type, "ref-type", false);
        // A symbol type must name the diagram or matrix type it belongs to. What it draws may be
        // left at 0, which leaves the pointer null; if it is given, it must be an object or
        // relation type.
        if (auto *sym = dynamic_cast<CDiagRelType *>(&type)) {
            CObjType *diagram = findType(p.diagram, type, "diagram", true);
            sym->m_diagType = dynamic_cast<CDictVwObjType *>(diagram);
            if (diagram && !sym->m_diagType)
                wrongClass(type, "diagram", p.diagram, "a diagram or matrix type");
            CObjType *drawn = findType(p.draws, type, "draws", false);
            sym->m_dictType = dynamic_cast<CDictType *>(drawn);
            if (drawn && !sym->m_dictType)
                wrongClass(type, "draws", p.draws, "an object or relation type");
        }
        if (auto *lineType = dynamic_cast<CDiagRelLineType *>(&type)) {
            for (int i = 0; i < 3; ++i) {
                CObjType *end = findType(p.ends[size_t(i)], type, "end", false);
                lineType->m_rectTypes[size_t(i)] = dynamic_cast<CDiagRelRectType *>(end);
                if (end && !lineType->m_rectTypes[size_t(i)])
                    wrongClass(type, "end", p.ends[size_t(i)], "a rectangle symbol type");
            }
        }
    }

    for (const auto &sym : dict.SymRectList) {
        // Zeros are skipped, so they leave no gap in the list, unlike the super types of a type.
        // The line symbols below are treated in the same way.
        for (int32_t id : m_pending->rectTypes[sym.get()]) {
            if (id == 0)
                continue;
            if (CObjType *type = FindObjTypeById(id))
                sym->m_elementTypes.push_back(type);
            else
                m_errors.append(QStringLiteral("rect-symbol %1: element type %2 names no type")
                                    .arg(sym->m_id)
                                    .arg(id));
        }
    }
    for (const auto &sym : dict.SymLineList) {
        for (int32_t id : m_pending->lineTypes[sym.get()]) {
            if (id == 0)
                continue;
            if (CObjType *type = FindObjTypeById(id))
                sym->m_elementTypes.push_back(type);
            else
                m_errors.append(QStringLiteral("line-symbol %1: element type %2 names no type")
                                    .arg(sym->m_id)
                                    .arg(id));
        }
    }
    for (const auto &tech : dict.DrawTechList) {
        const auto &[rects, lines] = m_pending->techSymbols[tech.get()];
        // Here 0 is not skipped: it is looked up like any other id and is an error if no symbol
        // has it.
        for (int32_t id : rects) {
            if (CSymRect *sym = FindSymRectById(id))
                tech->m_symRects.push_back(sym);
            else
                m_errors.append(QStringLiteral("drawing-technique %1: no rect-symbol %2")
                                    .arg(tech->m_id)
                                    .arg(id));
        }
        for (int32_t id : lines) {
            if (CSymLine *sym = FindSymLineById(id))
                tech->m_symLines.push_back(sym);
            else
                m_errors.append(QStringLiteral("drawing-technique %1: no line-symbol %2")
                                    .arg(tech->m_id)
                                    .arg(id));
        }
    }
}

// Slot n of an object belongs to the n-th attribute of storage kind 3 in its
// type's list, so an attribute type listed by several types must stand at the
// same place among them in each.
void DictTextReader::assignSlots()
{
    TypeDictionary &dict = TypeDictionary::current();
    QSet<const CAtrType *> assigned;
    for (const auto &type : dict.ObjTypeList) {
        // The position counts only attributes kept in slots; others in between do not take a
        // number. It starts again at 0 for each type.
        int position = 0;
        int regular = 0;
        for (CAtrType *atr : type->m_atrTypes) {
            if (atr->m_metaType != CAtrType::MetaSlot)
                continue;
            const bool autoSlot = m_pending->atrs[atr].slotAuto;
            // The first type in dictionary order that lists the attribute fixes its slot. If one
            // type lists a and b, they get 0 and 1; a later type listing only b has it at position
            // 0, which does not fit slot 1. So the order of type records can change slot numbers.
            if (autoSlot && !assigned.contains(atr)) {
                atr->m_slotIndex = position;
                assigned.insert(atr);
            } else if (atr->m_slotIndex != position) {
                const QString text =
                    QStringLiteral("type %1: attribute %2 stands at slot %3 here but "
                                   "has slot %4")
                        .arg(type->m_id)
                        .arg(atr->m_id)
                        .arg(position)
                        .arg(atr->m_slotIndex);
                // A computed slot that cannot suit all types is an error, since the attribute has
                // just one slot number. A number written in the source is kept as it stands and
                // only warned about.
                if (autoSlot)
                    m_errors.append(text);
                else
                    warning(text);
            }
            ++position;
            // The position grows for each slot attribute, but user-defined ones are left out of
            // the regular count. A type with three ordinary and two user-defined slot attributes
            // gets 3 regular slots, unless its source stated a number.
            if (!atr->isUserDefined())
                ++regular;
        }
        if (m_pending->types[type.get()].slotsAuto)
            type->m_regularSlots = regular;
    }
    // Without a type that lists it, an attribute never got a position, so its slot number is still
    // the one it was created with.
    for (const auto &atr : dict.AtrTypeList) {
        if (m_pending->atrs[atr.get()].slotAuto && !assigned.contains(atr.get()))
            warning(QStringLiteral("attribute %1 is kept in a slot but no type lists it")
                        .arg(atr->m_id));
    }
}

// References that the records keep as ids: a wrong id can be stored, but it
// points at nothing once the program reads the file.
void DictTextReader::checkIdRefs()
{
    TypeDictionary &dict = TypeDictionary::current();
    QSet<int32_t> atrIds;
    for (const auto &atr : dict.AtrTypeList) {
        if (atrIds.contains(atr->m_id))
            warning(QStringLiteral("attribute id %1 is used more than once").arg(atr->m_id));
        atrIds.insert(atr->m_id);
    }
    // Both helpers treat 0 as no reference. They only warn, so the dictionary is still delivered
    // with the id as written.
    auto checkAtr = [&](int32_t id, const QString &where) {
        if (id != 0 && !atrIds.contains(id))
            warning(QStringLiteral("%1: attribute %2 is not defined").arg(where).arg(id));
    };
    auto checkType = [&](int32_t id, const QString &where) {
        if (id != 0 && !FindObjTypeById(id))
            warning(QStringLiteral("%1: type %2 is not defined").arg(where).arg(id));
    };
    // The order of the loops matters: the descriptor ids gathered here are needed by the
    // templates, and the template ids gathered there are needed by the drawing techniques at the
    // end.
    QSet<int32_t> descIds;
    for (const auto &desc : dict.DescriptorList) {
        const QString where = QStringLiteral("descriptor %1").arg(desc->m_id);
        if (descIds.contains(desc->m_id))
            warning(where + QStringLiteral(": id used more than once"));
        descIds.insert(desc->m_id);
        checkType(desc->m_objTypeId, where);
        const CObjType *type = FindObjTypeById(desc->m_objTypeId);
        for (const auto &unit : desc->units()) {
            // If the descriptor's type is known, the type itself must list the attribute;
            // otherwise it is enough that the attribute exists. Id 1040 is exempt from both tests,
            // which is why it is passed on as 0.
            if (type && unit->m_attrId != 0 && !type->findAtr(unit->m_attrId)
                && unit->m_attrId != 1040)
                warning(QStringLiteral("%1: its type does not list attribute %2")
                            .arg(where)
                            .arg(unit->m_attrId));
            else
                checkAtr(unit->m_attrId == 1040 ? 0 : unit->m_attrId, where);
        }
    }
    QSet<int32_t> templIds;
    for (const auto &templ : dict.LayTemplList) {
        const QString where = QStringLiteral("layout-template %1").arg(templ->m_id);
        if (templIds.contains(templ->m_id))
            warning(where + QStringLiteral(": id used more than once"));
        templIds.insert(templ->m_id);
        checkType(templ->m_idDrt, where);
        const CObjType *element = FindObjTypeById(templ->m_idDrt);
        // A template without a symbol is checked as if it named symbol 1. Whether that is looked
        // up among the line or the rectangle symbols depends on the element type; an unknown
        // element type counts as a rectangle.
        const int32_t symId = templ->symbolId() != 0 ? templ->symbolId() : 1;
        const bool line = dynamic_cast<const CDiagRelLineType *>(element) != nullptr;
        if (line ? !FindSymLineById(symId) : !FindSymRectById(symId))
            warning(where
                    + QStringLiteral(": no %1 symbol %2")
                          .arg(line ? QStringLiteral("line") : QStringLiteral("rect"))
                          .arg(symId));
        for (const auto &obj : templ->m_objects) {
            // The same exemption for 1040 as with descriptors. The attributes of step conditions
            // further down are checked without it.
            checkAtr(obj->m_idAttr.id() == 1040 ? 0 : obj->m_idAttr.id(), where);
            if (obj->m_idDesr.id() != 0 && !descIds.contains(obj->m_idDesr.id()))
                warning(QStringLiteral("%1: descriptor %2 is not defined")
                            .arg(where)
                            .arg(obj->m_idDesr.id()));
            for (const auto &step : obj->m_steps) {
                checkType(step.relType.id(), where);
                for (const auto &cond : step.conds)
                    checkAtr(cond.attr.id(), where);
            }
        }
    }
    for (const auto &spec : dict.FileSpecList) {
        const QString where = QStringLiteral("file-spec \"%1\"").arg(spec->m_name);
        checkType(spec->m_objType.id(), where);
        for (const CIEFileCol &col : spec->m_columns) {
            checkAtr(col.m_attr.id(), where);
            checkType(col.m_type.id(), where);
        }
    }
    for (const auto &tech : dict.DrawTechList) {
        for (const auto &entry : tech->m_entries) {
            // Unlike the other checks, this one has no exception for 0, so an entry must name a
            // template that exists or it is reported.
            if (!templIds.contains(entry->m_templ.id()))
                warning(QStringLiteral("drawing-technique %1: template %2 is not defined")
                            .arg(tech->m_id)
                            .arg(entry->m_templ.id()));
        }
    }
}
