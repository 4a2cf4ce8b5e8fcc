#pragma once

#include <QString>

class CDictObj;
class CDictRel;
class CProjDoc;
class QTextStream;

// One line of an object's XML document for one of its relations: a `ref`
// element for a relation that leaves the object (`outgoing`), an `isref` for
// one that arrives, naming the object at the other end. Its attributes: rel
// (the relation type's code in lower case), reldesc (the type's forward or
// reverse description), ref_objtype, ref_extid_num and ref_name of the other
// object; for a document reference (type 101) ref_doc_location,
// ref_doc_filename and ref_doc_bookmark (the relation's DOC_BOOKMARK when the
// document's own is empty), backslashes doubled in the first two; otherwise
// the relation's shown attributes by their names in lower case, and for a flow
// or message flow that carries a flow object its flw_objtype and
// flw_extid_num. Every value is escaped. Nothing is written without an other
// object or a relation.
void WriteRefElement(const CProjDoc *doc, QTextStream &out, bool outgoing, const CDictObj *other,
                     const CDictRel *rel);
// The element as text (a line with its line feed).
QString RefElementText(const CProjDoc *doc, bool outgoing, const CDictObj *other,
                       const CDictRel *rel);

// A name made into an XML name: characters that cannot stand in one become
// "_", and a name that cannot begin so (a digit, "-", ".", or empty) gets a
// leading "_".
QString XmlNameOf(const QString &name);
