#pragma once

#include "AttrList.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class CDictObj;
class CObjType;
class CProjDoc;
class SiteFileWriter;
struct DeferredPicture;

// What a generated site says about one model object, in one of two forms:
// its element of the type's XML document (appended to `xmlOut`), or named
// values for the program's own markup of a page template (put into `fields`).
// Without an object the field form lists every field that objects of the type
// offer, each with an empty value and its caption.
struct ObjectXmlArgs
{
    const CProjDoc *doc = nullptr;
    const CObjType *type = nullptr; // may be null in the field form: the generic type 20
    const CDictObj *obj = nullptr;  // null: the type's field list
    AttrList *fields = nullptr;     // the field form's values; may be null in the XML form
    QString *xmlOut = nullptr;      // the XML form's lines
    QString imageFolder;            // where pictures go
    QString pageFolder;             // where the page that shows them goes
    bool xml = false;
    // Clear: only the attribute values, page name, descriptive name and links.
    bool full = true;
    // Field form: write the picture file (the XML form always writes it).
    bool writePicture = false;
    // Field form: the name, link, relation, diagram and picture fields only
    // fill entries that are already in the list (those a template uses).
    bool onlyExisting = false;
    // With onlyExisting: the attribute fields too (for links, which need only
    // the values their templates name).
    bool onlyExistingAttributes = false;
    const CDictObj *site = nullptr; // whose folders and flags apply; may be null
    // Given: pictures are written there in the background (the caller waits
    // for them); else each is written before the call returns.
    SiteFileWriter *pictures = nullptr;
    // Given with pictures in the field form: a diagram's picture that the
    // writer's threads can measure is left to them, and comes here; its
    // page's "dg_image" waits for its size and map (SiteFileWriter::writePage).
    std::shared_ptr<DeferredPicture> *deferredPicture = nullptr;
    // Given: the names of the files in the site's "html_gen" folder, listed
    // once by an export of many objects, so that finding an object's
    // description pages asks the disk nothing.
    const QSet<QString> *pageFiles = nullptr;
};

// 1 on success; 0 with the reason when a picture could not be made (the XML
// element is still closed, so the document stays well formed). Every name and
// value written is escaped; page and picture names never leave their folder.
int WriteObjectXml(const ObjectXmlArgs &args, QString *error = nullptr);

// The file names of the object's four description pages in the site's
// "html_gen" folder ("_LD", "_IN", "_RM", "_DN"), in that order, each empty
// when the page is not there (looked up in pageFiles when given).
QStringList DescriptionPages(const CProjDoc *doc, const CDictObj *obj, const CDictObj *site,
                             const QSet<QString> *pageFiles = nullptr);
// The same from the object's page base name (PageBaseName) and the names of
// the files in the site's "html_gen" folder.
QStringList DescriptionPageNames(const QString &baseName, const QSet<QString> &pageFiles);

// The object's page base name: the type's short code and the zero-padded
// number, or the key text of a type keyed by text, made safe as a file name.
QString PageBaseName(const CDictObj *obj);
// A file name or relative path as it goes into an href or src: every
// character but letters, digits, "-", ".", "_", "~" and "/" percent-encoded,
// which also makes it safe inside HTML attributes and JavaScript strings.
QString UrlOfPath(const QString &path);
