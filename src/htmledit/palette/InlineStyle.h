#pragma once

#include <HtmlElement.h>

#include <QList>
#include <QString>

// The declarations of an element's inline style (its "style" attribute),
// read and written on the tree. Setting or removing one property leaves the
// others as they were written, in their order; property names are compared
// without regard to case. What cannot be read as a declaration is kept as
// written.
class InlineStyle
{
public:
    explicit InlineStyle(const QString &text = QString());
    static InlineStyle of(const HtmlElement &element);

    bool has(const QString &property) const;
    // The value as written (trimmed); empty when the property is not set.
    QString value(const QString &property) const;
    // Sets the property (an empty value removes it). False, nothing changed,
    // for a value that would be more than one value: one that ends the
    // declaration (";" outside quotes and brackets), leaves a quote or a
    // bracket open, opens a block or a comment, or holds a control character.
    // A new property never goes after a declaration that leaves a quote or a
    // bracket open, which would take it in.
    bool set(const QString &property, const QString &value);
    void remove(const QString &property);

    bool isEmpty() const { return m_declarations.isEmpty(); }
    // "name: value; name: value"
    QString text() const;
    // Writes the declarations as the element's style; with none left the
    // attribute goes. The element is not touched when its style says the
    // same already.
    void writeTo(HtmlElement &element) const;

    // One property of one element, read or written in place.
    static QString read(const HtmlElement &element, const QString &property);
    static bool write(HtmlElement &element, const QString &property, const QString &value);

private:
    struct Declaration
    {
        QString name; // empty: a piece that is no declaration, kept in `value`
        QString value;
    };
    qsizetype indexOf(const QString &property) const;

    QList<Declaration> m_declarations;
};
