#pragma once

#include <QByteArray>
#include <QString>

class TypeDictionary;

// Writes "ObjUsr.xml", a readable account of the user's dictionary options:
// each type's attribute defaults ("DEFAULT") and type properties ("PROPERTY"),
// and each type's user-defined attributes. Nothing in the program reads it.
// Every text is escaped and the file is UTF-8, as its declaration says.
class DictXmlWriter
{
public:
    static QByteArray toXml(const TypeDictionary &dictionary);
    // Through a temporary file renamed over the target.
    static bool writeFile(const QString &path, const TypeDictionary &dictionary,
                          QString *errorMessage);

    // &, <, >, ' and " as entities; characters XML 1.0 cannot hold as U+FFFD.
    static QString escape(const QString &text);
};
