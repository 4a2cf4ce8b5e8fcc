#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The program's string table: numbered texts (output lines, list captions,
// the texts of the dictionary's domain values), read at start-up from
// "strings.txt" in the bin folder. One line a text:
//
//   <id> "<text>"      with the escapes \" \\ \n \t; "#" starts a comment
//
// The table in force is the program's; a test may put its own in force for a
// scope (StringTable::Scope).
class StringTable
{
public:
    // Reads a table; false (with the line and reason in *errorMessage) when
    // the file cannot be read or a line is malformed.
    bool load(const QString &path, QString *errorMessage = nullptr);
    // Reads the lines of a table; false on a malformed line.
    bool parse(const QString &text, QString *errorMessage = nullptr);
    void insert(unsigned id, const QString &text) { m_texts.insert(id, text); }
    // The text of an id, std::nullopt when the table has none.
    std::optional<QString> text(unsigned id) const;
    int size() const { return int(m_texts.size()); }

    // The table in force (empty until one is put in force).
    static const StringTable &current();
    // The text of an id in the table in force; empty when unknown.
    static QString lookup(unsigned id);
    // The same, with the text to show when the table has none (or an empty one).
    static QString lookup(unsigned id, const QString &fallback);
    // Puts a table in force (null: an empty one).
    static void setCurrent(const StringTable *table);

    // Puts a table in force for the scope's lifetime.
    class Scope
    {
    public:
        explicit Scope(const StringTable &table) : m_previous(&current()) { setCurrent(&table); }
        ~Scope() { setCurrent(m_previous); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        const StringTable *m_previous;
    };

private:
    QHash<unsigned, QString> m_texts;
};
