#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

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

// Writes a type dictionary as dictionary source, in the form DictTextReader
// reads, so that compiling the text gives the same records. Fields equal to a
// new record's defaults are left out; slots and slot counts are always
// written, so no automatic numbering is needed to read the text back.
class DictTextWriter
{
public:
    static QString write(const TypeDictionary &dictionary);

private:
    explicit DictTextWriter(const TypeDictionary &dictionary);

    void line(const QString &text);
    void open(const QString &head);
    void close();
    void section(const QString &title);

    void writeValue(const CAtrTypeVal &value);
    QString valueFields(const CAtrTypeVal &value) const;
    void writeAttribute(const CAtrType &atr, const QString &keyword);
    void writeValueList(const CAtrType &atr);
    void writeType(const CObjType &type);
    void writeTypeAttributes(const CObjType &type);
    void writeTypeSpecifics(const CObjType &type);
    void writeSymRect(const CSymRect &sym);
    void writeSymLine(const CSymLine &sym);
    void writeDescriptor(const CDescriptor &desc);
    void writeLayTempl(const CLayTempl &templ);
    void writeLine(const CLayTemplObj &obj);
    void writeFileSpec(const CIEFileSpec &spec);
    void writeDrawTech(const CDrawTech &tech);

    const TypeDictionary &m_dict;
    QString m_out;
    int m_depth = 0;
    // Numbers of the values and attribute types met so far ("#n"): the global
    // lists' elements first, then those defined inside other records.
    QHash<const CAtrTypeVal *, int> m_valueNr;
    QHash<const CAtrType *, int> m_atrNr;
};
