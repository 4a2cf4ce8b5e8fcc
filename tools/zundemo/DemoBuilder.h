#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class CDiagObj;
class CDiagRelRect;
class CObj;
class CProjDoc;

// Builds a project from the readable demo source through the model's own API,
// so that the shipped demonstration project always has the current file
// format. The type dictionary must be installed before.
//
// The source is a list of statements, one a line; "#" starts a comment, texts
// stand in double quotes (a quote inside as \"), and every element has a key of
// its own by which later lines name it:
//
//   project "<name>"
//   object <key> <type short code> "<name>" [<ATTRIBUTE CODE> "<text>"]...
//   relation <key> <relation type short code> <source key> <target key>
//            [<ATTRIBUTE CODE> "<text>"]...
//   diagram <key> <diagram type short code> "<name>" [root <object key>]
//   symbol <key> <diagram key> <symbol type short code> <element key>
//          <left> <top> <width> <height>
//   line <key> <diagram key> <line symbol type short code> <relation key>
//        <source symbol key> <target symbol key>
//   matrix <key> <matrix type short code> "<name>" rows <object type short code>
//          columns <object type short code> [relation <relation type short code>]
//
//   generate <key> <diagram type short code> "<name>" root <object key> levels <n>
//
// A generated diagram is made as the new-diagram wizard makes one: its first
// content is placed from the model by the diagram editor's tools, n levels
// of a tree below the root.
//
// A matrix takes every object of the project given before it whose type is
// the row (column) type as a row (column), in the order they were given, as
// the new-diagram wizard fills one.
//
// Lengths are in 1/720 inch with y up (top is the upper edge). Every relation
// passes the dictionary's checks of a new relation, and every symbol type must
// draw its element's type on a diagram of its type.
class DemoBuilder
{
public:
    explicit DemoBuilder(CProjDoc *doc) : m_doc(doc) {}

    // Adds the source's elements to the document in one undo transaction.
    // False with "line N: ..." on the first fault; the document then holds
    // what came before it.
    bool build(const QString &sourceText, QString *errorMessage);

    // Splits one line into words and quoted texts (quotes removed). False on
    // an unterminated text.
    static bool tokenize(const QString &line, QStringList *tokens);

private:
    bool statement(const QStringList &t, QString *error);
    bool addObject(const QStringList &t, QString *error);
    bool addRelation(const QStringList &t, QString *error);
    bool addDiagram(const QStringList &t, QString *error);
    bool addSymbol(const QStringList &t, QString *error);
    bool addLine(const QStringList &t, QString *error);
    bool addMatrix(const QStringList &t, QString *error);
    bool addGenerated(const QStringList &t, QString *error);
    bool setAttributes(CObj *obj, const QStringList &t, int first, QString *error);
    bool newKey(const QString &key, QString *error) const;
    template <class T>
    T *element(const QString &key, QString *error) const;

    CProjDoc *m_doc;
    QHash<QString, CObj *> m_elements; // by key; owned by the document
};
