#pragma once

#include <QString>

#include <cstdint>

class CObjType;

// The object link of one own element (`zun:atr`): whose value it shows.
struct ObjectLink
{
    QString typeName;   // "objtype", upper-cased: the type's short code
    QString atrType;    // "atrtype": the key of the value
    QString idText;     // "extid_num" as written
    int32_t number = 0; // its decimal value; 0 when it is not a number
    QString key;        // "extid_str"
};

// Reads the object link of the opening tag of an own element (or its outer
// HTML) and answers the object type of that short code, or none when unknown.
CObjType *ParseObjectLinkTag(const QString &tag, ObjectLink &link);
