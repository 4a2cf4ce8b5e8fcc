// Rows of another program's database as the import reads them: an SQLite
// file through its ODBC driver, whose tables for units, persons and
// positions (the third table also with references to the first) are filled
// from the input: a line per row, its first byte choosing the table and the
// rest the values of the table's columns in order, separated by "|". A value
// that reads as a number goes in as a number, "~" as NULL, "x" and hex
// digits as bytes, anything else as text (SQLite keeps any value in any
// column). The import then reads every row into a new project.

#include "FuzzSupport.h"

#include "CRecSetFlex.h"
#include "ExchangeState.h"
#include "ExchangeTables.h"
#include "ImportExternalData.h"

#include "AtrTypeLookup.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include "COutputBar.h"
#include "OdbcDatabase.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace {

std::vector<CObjType *> s_types;
std::vector<QStringList> s_columns; // of each type's table, as the import binds them

QString literalOf(const QString &value)
{
    static const QRegularExpression number(
        QStringLiteral("^-?[0-9]{1,30}(\\.[0-9]{0,20})?([eE][-+]?[0-9]{1,4})?$"));
    static const QRegularExpression bytes(QStringLiteral("^x([0-9a-fA-F]{2})*$"));
    if (value == QLatin1String("~"))
        return QStringLiteral("NULL");
    if (number.match(value).hasMatch())
        return value;
    if (bytes.match(value).hasMatch())
        return QStringLiteral("X'%1'").arg(value.mid(1));
    QString text = value;
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''"))
           + QLatin1Char('\'');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    COutputBar::install(new COutputBar); // lives as long as the process
    auto db = std::make_unique<OdbcDatabase>();
    db->open(OdbcDatabase::sqliteConnectString(Fuzz::scratchDir() + QStringLiteral("/rows.db")));
    CreateExchangeTables(*db);
    CProjDoc doc;
    doc.setAutoDelete(false);
    for (int32_t id : {3, 4, 8}) {
        CObjType *type = FindObjTypeById(id);
        if (!type)
            continue;
        CRecSetFlex set(*db);
        set.SetColumns(&doc, type, CRecSetFlex::ImportCommand);
        QStringList names;
        for (const CRecSetFlex::Column &column : set.columns()) {
            if (column.binding != CRecSetFlex::Binding::None)
                names.append(db->quoted(column.name()));
        }
        s_types.push_back(type);
        s_columns.push_back(names);
    }
    ExchangeState::setCurrentDatabase(std::move(db));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    OdbcDatabase *db = ExchangeState::currentDatabase();
    if (!db || s_types.empty())
        return 0;
    try {
        if (!db->isOpen())
            db->open(db->connectString());
        for (CObjType *type : s_types)
            db->execute(QStringLiteral("DELETE FROM %1").arg(db->quoted(type->m_code)));
        int rows = 0;
        for (const QByteArray &line : Fuzz::bytes(data, size).split('\n')) {
            if (line.isEmpty() || ++rows > 40)
                continue;
            const size_t table = uint8_t(line[0]) % s_types.size();
            const QStringList values = QString::fromUtf8(line.mid(1)).split(QLatin1Char('|'));
            const QStringList &columns = s_columns[table];
            QStringList names;
            QStringList literals;
            for (qsizetype i = 0; i < values.size() && i < columns.size(); ++i) {
                names.append(columns[i]);
                literals.append(literalOf(values[i]));
            }
            if (names.isEmpty())
                continue;
            db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db->quoted(s_types[table]->m_code), names.join(u','),
                                 literals.join(u',')));
        }
    } catch (const DbException &) {
        return 0; // rows SQLite itself refuses: not the import's to read
    }
    CProjDoc doc;
    doc.setAutoDelete(false);
    ImportRequest request;
    request.doc = &doc;
    request.format = FormatDatabase;
    request.types = s_types;
    ImportExternalData(request);
    return 0;
}
