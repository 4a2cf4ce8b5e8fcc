#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <AttrList.h>
#include <ObjectXml.h>

class CDictObj;
class CProjDoc;

// The HTML that Insert Object-data and Insert Metadata put into a page: the
// program's own elements around every model value, so that Update Document
// can bring them up to date later. Every value is escaped where it is
// written; an object's id inside a script handler is a string literal.

// Where the values of the objects come from and where their pictures and
// pages lie.
struct ObjectDataContext
{
    const CProjDoc *doc = nullptr;
    const CDictObj *site = nullptr;
    QString pictureFolder;  // the site's picture folder
    QString documentFolder; // the folder of the receiving page
};

// The arguments of the site's object writer that fill `fields` with the
// object's values for the context's page (only the entries already there
// with `onlyExisting`); pictures are written when `pictures` is set.
ObjectXmlArgs FieldArgs(const ObjectDataContext &context, const CDictObj *obj, AttrList *fields,
                        bool onlyExisting, bool pictures);

// The template files ("d_" for one object's data, "l_" for lists) of the
// folder offered for objects: those whose three characters after the prefix
// are "OBJ", "DIA" (only when every object is a diagram or matrix) or the
// objects' type code (empty: none common to all). In the order of the names.
QStringList ObjectTemplateFiles(const QString &folder, const QString &prefix, bool diagramsOnly,
                                const QString &typeCode);

// The own element of one value of the object: its key ("fixedtext" gives the
// text "Fixed text" to edit), with the link of list entry 1 or 2 when
// `link` is 1 or 2, filled with the object's value.
QString AttributeValueHtml(const ObjectDataContext &context, const CDictObj *obj,
                           const QString &key, int link);

// An empty own element for a page template (no object yet): its key, and
// the link kind when `link` is above 0.
QString MetadataHtml(const QString &key, int link);

// What a template is filled for.
struct TemplateFill
{
    QString templatePath;
    bool list = false;      // a list template: its row is repeated per object
    bool heading = false;   // list: a heading (a caption, or a collapsed table)
    bool hierarchy = false; // list: each object's children nested below it
    QList<const CDictObj *> objects;
};

// The template's body filled for the objects. False with the message to show
// when the template cannot be read or has not the form the fill needs.
bool FillObjectTemplate(const ObjectDataContext &context, const TemplateFill &fill, QString *html,
                        QString *message);

// The children an object has in a hierarchy list: the parts of a process or
// an organisation, the objects a diagram shows.
QList<const CDictObj *> HierarchyChildren(const CDictObj *obj);
