#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CAtrType;
class CAtrTypeVal;
class CDescriptor;
class CDrawTech;
class CIEFileSpec;
class CLayTempl;
class CLayTemplObj;
class CObjType;
class CSymLine;
class CSymRect;
class TypeDictionary;
class Variant;

// Reads dictionary source into a type dictionary ready to be stored: every
// record with its fields, references to types, symbols and attribute types
// turned into the elements themselves, slot numbers given where the source
// leaves them to be counted.
//
// Source form: records of the nine lists in any order (each list keeps the
// order of its records), one statement a line (or separated by ";"), blocks in
// braces, texts in double quotes, numbers decimal or "0x" hexadecimal, and
// comments from "#" (not followed by a digit) to the end of the line.
// res/dictionary/README.txt describes the records.
class DictTextReader
{
public:
    DictTextReader();
    ~DictTextReader();

    // Reads one source text (several may be read in turn); `origin` names it
    // in messages. False when it holds errors (see errors()).
    bool addSource(const QString &text, const QString &origin);
    // Resolves the references of everything read and hands the dictionary
    // over; null when anything failed.
    std::unique_ptr<TypeDictionary> finish();

    const QStringList &errors() const { return m_errors; }
    // Things that can be stored but that a modeller should look at: references
    // to ids that name nothing, duplicate ids, slots that disagree.
    const QStringList &warnings() const { return m_warnings; }

    struct Statement;
    struct Cursor;

private:
    struct Pending;

    void readRecord(const Statement &st);
    void readValue(const Statement &st, Cursor &c, CAtrTypeVal &value);
    void readAttribute(const Statement &st);
    void readType(const Statement &st, const char *className);
    void readSymRect(const Statement &st);
    void readSymLine(const Statement &st);
    void readDescriptor(const Statement &st);
    void readLayTempl(const Statement &st);
    void readLine(const Statement &st, CLayTempl &templ);
    void readFileSpec(const Statement &st);
    void readDrawTech(const Statement &st);

    void resolveValueLists();
    void resolveTypes();
    void assignSlots();
    void checkIdRefs();

    void error(const Statement &st, const QString &text);
    void warning(const QString &text);

    std::unique_ptr<TypeDictionary> m_dict;
    std::unique_ptr<Pending> m_pending;
    QString m_origin;
    QStringList m_errors;
    QStringList m_warnings;
};
