#pragma once

#include <QList>
#include <QString>

struct _xmlNode;

// One element of an HtmlDocument: a handle that the document owns. A handle
// of an element that was replaced or removed must not be used again.
class HtmlElement
{
public:
    HtmlElement() = default;
    explicit HtmlElement(_xmlNode *node) : m_node(node) {}

    bool isNull() const { return m_node == nullptr; }
    // The local name in upper case ("ATR" for zun:atr, "TD"), as browsers
    // report tag names; the name as written (lower case, prefix kept).
    QString tagName() const;
    QString qualifiedName() const;

    // Attributes by name without regard to case; a value without entities.
    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name) const;
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(const QString &name);

    // The element's HTML with its tags, and its content.
    QString outerHtml() const;
    QString innerHtml() const;
    // The text of the element and its descendants.
    QString innerText() const;
    // Replaces the element by the elements and text of the HTML; an empty text
    // removes it. This handle is null afterwards. False when nothing could be
    // parsed from a non-empty text (the element then stays).
    bool setOuterHtml(const QString &html);
    // As setOuterHtml, unless the HTML reads as the element already stands
    // (the same markup once written out): then nothing changes and this
    // handle stays. True when the element was replaced.
    bool updateOuterHtml(const QString &html);
    // Replaces the content by the HTML.
    bool setInnerHtml(const QString &html);

    HtmlElement parent() const;
    QList<HtmlElement> children() const;

    _xmlNode *node() const { return m_node; }
    friend bool operator==(const HtmlElement &a, const HtmlElement &b)
    {
        return a.m_node == b.m_node;
    }

private:
    _xmlNode *m_node = nullptr; // Not owned.
};
