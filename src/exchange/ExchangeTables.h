#pragma once

#include <QString>

class CObjType;
class OdbcDatabase;

// The tables a new database needs for the exchange: one per type the exchange
// offers, named by the type's code, with a column per bound exchange column.
// Identifiers are quoted as the record sets quote them.

// "CREATE TABLE ..." for the type; empty when it has no column to bind.
QString CreateTableStatement(const OdbcDatabase &db, const CObjType *type);

// Makes the tables of every exchange type in one transaction. Throws
// DbException when the database refuses; nothing is then made.
void CreateExchangeTables(OdbcDatabase &db);

// The same from the create-table script that a database-definition file
// makes (the shipped "sqlite.zun" for a new SQLite file), so that the tables
// of the program and of the user's scripts are one. Throws DbException when
// the script cannot be made or the database refuses a command; nothing is
// then made.
void CreateExchangeTables(OdbcDatabase &db, const QString &definitionPath);
