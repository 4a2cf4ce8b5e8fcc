#include "CRecSetFlex.h"

#include "ImportCheck.h"
#include "ImportRecordRefs.h"

#include <CAtrType.h>
#include <CAtrTypeVal.h>
#include <CDict.h>
#include <CDictRelType.h>
#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ObjLookups.h>

#include <DbVarConv.h>
#include <VarConv.h>

#include <OdbcDatabase.h>
#include <OleDate.h>
#include <Variant.h>

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {
// A date value carries no status: an empty or invalid date of an object
// reads as day 0 (30 December 1899, midnight), which no object was made on.
// Such a date, like one out of range, goes to the table as NULL.
std::optional<QDateTime> exportedDate(const Variant &value)
{
    const OleDate date = VarToDateTime(value);
    if (!date.isValid() || date.days() == 0.0)
        return std::nullopt;
    const QDateTime when = date.toDateTime();
    return when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
}

// Earlier exports wrote this moment for an empty date; it reads as empty.
bool isOldEmptyDate(const QDateTime &when)
{
    return when.date() == QDate(1970, 1, 1) && when.time() == QTime(1, 1, 1);
}

// The object whose attribute fills the column: the row's own, or the one a
// reference column names (`element` is the row's object as an element).
CObj *holderOf(CObj *obj, CDict *element, const CRecSetFlex::Column &column)
{
    if (column.exchange.kind < ExchangeColumn::SourceTypeName)
        return obj;
    return ResolveObjRefByCode(element, column.exchange.kind, column.relationType);
}

bool isEmptyValue(const Variant &value)
{
    return value.isEmpty() || value.type() == VT_NULL;
}

// A number read as text: refused unless all of it is a number, so that a
// column of the wrong type stops the import instead of reading as 0.
double strictNumber(const QString &text, const QString &column)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        throw DbException(
            QStringLiteral("The value '%1' of column '%2' is not a number.").arg(text, column));
    return number;
}

// Rows an insertion carries at most, and the parameters it binds at most (the
// smallest limit among the databases we connect to). The database parses a
// statement each time it runs: a batch parses once for many rows.
constexpr int MaxBatchRows = 50;
constexpr int MaxBatchParameters = 999;
} // namespace

CRecSetFlex::CRecSetFlex(OdbcDatabase &db) : m_db(db) {}

CRecSetFlex::~CRecSetFlex() = default;

CRecSetFlex::Binding CRecSetFlex::bindingOf(const CAtrType *atr)
{
    if (!atr)
        return Binding::None;
    // As the data-definition scripts type the column.
    switch (ExchangeDataType(atr)) {
    case CAtrType::DtString:
        return Binding::Text;
    case CAtrType::DtNumber:
        return atr->m_prec > 0 ? Binding::Double : Binding::Long;
    case CAtrType::DtDateTime:
        return Binding::Date;
    default:
        return Binding::None;
    }
}

void CRecSetFlex::SetColumns(CProjDoc *doc, CObjType *type, int direction)
{
    Close();
    m_doc = doc;
    m_type = type;
    m_direction = direction;
    m_current = nullptr;
    m_columns.clear();
    for (const ExchangeColumn &exchange : ExchangeColumns(type)) {
        Column column;
        column.exchange = exchange;
        column.binding = bindingOf(exchange.attr);
        column.relationType = dynamic_cast<const CDictRelType *>(exchange.relatedType);
        m_columns.push_back(column);
    }
}

QString CRecSetFlex::tableName() const
{
    return m_type ? m_type->m_code : QString();
}

QString CRecSetFlex::boundColumnList() const
{
    QStringList names;
    for (const Column &column : m_columns) {
        if (column.binding != Binding::None)
            names.append(m_db.quoted(column.name()));
    }
    return names.join(QStringLiteral(", "));
}

int CRecSetFlex::boundColumnCount() const
{
    return int(std::count_if(m_columns.begin(), m_columns.end(),
                             [](const Column &column) { return column.binding != Binding::None; }));
}

QString CRecSetFlex::insertSql(int rows) const
{
    QStringList marks(boundColumnCount(), QStringLiteral("?"));
    const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList values(rows, row);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_db.quoted(tableName()), boundColumnList(), values.join(QStringLiteral(", ")));
}

QString CRecSetFlex::sql() const
{
    if (!m_statement)
        return QString();
    return m_direction == ExportCommand ? m_rowSql : m_statement->sql();
}

bool CRecSetFlex::Open(QString *error)
{
    Close();
    m_current = nullptr;
    const QString table = m_db.quoted(tableName());
    const QString columns = boundColumnList();
    try {
        // Asked first, and executed, because some drivers prepare only when a
        // statement runs: a missing table or column shows here either way.
        OdbcStatement probe(m_db);
        probe.execDirect(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                             .arg(columns.isEmpty() ? QStringLiteral("*") : columns, table));
        auto statement = std::make_unique<OdbcStatement>(m_db);
        if (m_direction == ExportCommand) {
            m_boundCount = boundColumnCount();
            m_batchRows =
                std::clamp(MaxBatchParameters / std::max(1, m_boundCount), 1, MaxBatchRows);
            m_pendingRows = 0;
            m_rowSql = insertSql(1);
            statement->prepare(insertSql(m_batchRows));
        } else {
            statement->execDirect(QStringLiteral("SELECT %1 FROM %2").arg(columns, table));
        }
        m_statement = std::move(statement);
        return true;
    } catch (const DbException &e) {
        if (error)
            *error = e.errorText();
        return false;
    }
}

void CRecSetFlex::Close()
{
    m_statement.reset();
    m_pendingRows = 0;
}

bool CRecSetFlex::HasRows()
{
    OdbcStatement count(m_db);
    count.execDirect(QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_db.quoted(tableName())));
    return count.fetch() && count.longValue(1).value_or(0) > 0;
}

void CRecSetFlex::DeleteAllRows()
{
    m_db.execute(QStringLiteral("DELETE FROM %1").arg(m_db.quoted(tableName())));
}

void CRecSetFlex::FillFromObj(CObj *obj)
{
    // The row's parameters follow those of the rows before it in the batch.
    int index = m_pendingRows * m_boundCount;
    CDict *element = dynamic_cast<CDict *>(obj);
    for (const Column &column : m_columns) {
        if (column.binding == Binding::None)
            continue;
        ++index;
        m_current = &column;
        const CAtrType *atr = column.exchange.attr;
        Variant value;
        if (CObj *holder = obj ? holderOf(obj, element, column) : nullptr)
            holder->GetAtrValue(atr, value);
        const bool empty = isEmptyValue(value);
        switch (column.binding) {
        case Binding::Text:
            if (atr->showsDomainTexts()) {
                int32_t number = 0;
                VarToLong(value, number);
                const CAtrTypeVal *listValue = empty ? nullptr : atr->FindValByNum(number);
                m_statement->bindText(index, listValue
                                                 ? std::optional<QString>(listValue->valueText())
                                                 : std::nullopt);
            } else {
                m_statement->bindText(index, empty ? std::nullopt
                                                   : std::optional<QString>(VarToString(value)));
            }
            break;
        case Binding::Long: {
            int32_t number = 0;
            VarToLong(value, number);
            m_statement->bindLong(index, empty ? std::nullopt : std::optional<int32_t>(number));
            break;
        }
        case Binding::Double: {
            double number = 0;
            VarToDouble(value, number);
            m_statement->bindDouble(index, empty ? std::nullopt : std::optional<double>(number));
            break;
        }
        case Binding::Date:
            m_statement->bindDateTime(index, empty ? std::nullopt : exportedDate(value));
            break;
        case Binding::None:
            break;
        }
    }
    m_current = nullptr;
}

void CRecSetFlex::Update()
{
    if (++m_pendingRows < m_batchRows)
        return;
    m_statement->execute();
    m_pendingRows = 0;
}

void CRecSetFlex::Flush()
{
    if (!m_statement || m_pendingRows == 0)
        return;
    // The first rows' parameters are bound already: a shorter insertion
    // writes them, and the batch's own is prepared again for more rows.
    m_statement->prepareKeepingParameters(insertSql(m_pendingRows));
    m_statement->execute();
    m_pendingRows = 0;
    m_statement->prepareKeepingParameters(insertSql(m_batchRows));
}

bool CRecSetFlex::MoveNext()
{
    return m_statement->fetch();
}

int CRecSetFlex::ImportRow(CObj *target, int recordNr, const ExchangeLog &log, ImportKeyIndex &keys,
                           WaitingRefs *waiting)
{
    if (!m_doc || !target || m_doc->IsReadOnly() || m_doc->IsBusy())
        return 0;
    ImportRefs refs;
    bool references = false;
    int index = 0;
    for (const Column &column : m_columns) {
        if (column.binding == Binding::None)
            continue;
        ++index; // read every bound column in order: some drivers insist
        m_current = &column;
        const CAtrType *atr = column.exchange.attr;
        Variant value;
        QString text;
        switch (column.binding) {
        case Binding::Text: {
            const std::optional<QString> cell = m_statement->text(index);
            if (!cell)
                break;
            text = *cell;
            if (atr->showsDomainTexts()) {
                const CAtrTypeVal *listValue = atr->FindValByText(text);
                value = Variant::fromLong(listValue ? listValue->m_numValInt : 0);
            } else {
                value = Variant::fromString(text);
            }
            break;
        }
        case Binding::Long: {
            const DbVariant field = m_statement->field(index);
            if (field.type == DbVariant::Short || field.type == DbVariant::Long) {
                int32_t number = 0;
                DbVarToLong(field, number);
                value = Variant::fromLong(number);
                text = field.text;
                break;
            }
            // A column of another type: its text must still read as a number.
            if (field.type == DbVariant::Null || field.text.trimmed().isEmpty())
                break;
            text = field.text;
            const double number = strictNumber(text, column.name());
            if (!FitsWholeNumber(number)) {
                log(QStringLiteral("Error: Record %1, Column %2: value '%3' %4")
                        .arg(recordNr)
                        .arg(column.name(), text.trimmed(), WholeNumberMisfitText()));
                m_current = nullptr;
                return 0;
            }
            value = Variant::fromLong(int32_t(number));
            break;
        }
        case Binding::Double: {
            const std::optional<QString> cell = m_statement->text(index);
            if (!cell || cell->trimmed().isEmpty())
                break;
            text = *cell;
            value = Variant::fromDouble(strictNumber(text, column.name()));
            break;
        }
        case Binding::Date: {
            const std::optional<QDateTime> cell = m_statement->dateTime(index);
            if (cell && !isOldEmptyDate(*cell))
                value = Variant::fromDate(OleDate::fromDateTime(*cell));
            break;
        }
        case Binding::None:
            break;
        }
        if (IsSystemAttribute(atr))
            continue;
        if (column.exchange.isReference()) {
            references = true;
            int32_t number = 0;
            if (!isEmptyValue(value))
                VarToLong(value, number);
            refs.note(column.exchange.kind,
                      dynamic_cast<CDictRelType *>(column.exchange.relatedType), text, number);
        } else if (!isEmptyValue(value) && IsImportableAttribute(atr)) {
            target->SetAtrValue(CObj::SetUndo, m_doc, atr, value);
        }
    }
    m_current = nullptr;
    if (references && ImportRecordRefs(m_doc, target, recordNr, refs, log, waiting))
        return 0;
    return ImportCheck(m_doc, target, log, keys) == 0 ? 1 : 0;
}
