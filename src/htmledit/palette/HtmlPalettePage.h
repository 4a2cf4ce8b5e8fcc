#pragma once

#include <CDictPPg.h>

#include <HtmlElement.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class CHtmlEditViewZun2;
class QComboBox;
class QLineEdit;
struct HtmlSubDoc;
struct _xmlNode;

// A page of the HTML properties palette. The palette fills it with the
// element it is to show: a document of an editor view and an element's id
// in it, never the node itself, so that an undo that takes the element away
// leaves the page with an id that finds nothing (and writes nothing).
//
// A page reads the element into its fields (load) and writes one field at a
// time (write), when the user leaves the field, presses Enter in it or picks
// an entry of its list. A value equal to the one last loaded writes nothing;
// each write that changes the document is one undo step of the view, after
// which the page loads again.
class HtmlPalettePage : public CDictPPg
{
    Q_OBJECT

public:
    explicit HtmlPalettePage(int templateId, QWidget *parent = nullptr);

    // The palette's caption while the page is shown.
    virtual QString caption() const = 0;

    // Shows the element of the view's document (id 0: none) and loads it.
    void fill(CHtmlEditViewZun2 *view, const QString &document, uint64_t element);
    // The view behind the page; null once it closed.
    CHtmlEditViewZun2 *view() const;
    const QString &documentPath() const { return m_document; }
    uint64_t elementId() const { return m_element; }
    // The document and the element now, found by their path and id; null
    // when the view closed or the element is gone.
    HtmlSubDoc *subDocument() const;
    HtmlElement element() const;

    // Writes the field that holds input not yet written (the one with the
    // focus); false when the page refused its value.
    bool CommitActiveEditor();
    // Writes the field's value now (as leaving it does); false when refused.
    bool commit(QWidget *field);

    // CDictPPg: false reloads the page from its element; true commits.
    bool UpdateData(bool save) override;
    bool OnKillActive() override { return CommitActiveEditor(); }

    // The message of a value refused for a control character in it.
    static QString controlCharacterMessage();

    // A write is under way: the document changes it makes are the page's
    // own, and the page loads again after them.
    bool isWriting() const { return m_committing; }

    // After a choose-target drag: the keyboard goes back to the view, at
    // the selection the page shows.
    virtual void selectAgain();

protected:
    // Reads the element (null when there is none) into the fields, through
    // setLoaded.
    virtual void load(const HtmlElement &element) = 0;
    // Writes the field's new value, which differs from the one loaded.
    // False, with the message to show, when the value is refused: the field
    // keeps what was typed and the focus.
    virtual bool write(QWidget *field, const QString &value, QString *errorMessage) = 0;

    // Line edits, and lists whose entry is written when picked; an editable
    // list is written like a line edit too.
    void addField(QLineEdit *field);
    void addField(QComboBox *field);
    // Puts the value into the field as the one loaded.
    void setLoaded(QWidget *field, const QString &value);
    QString loadedValue(QWidget *field) const { return m_loaded.value(field); }
    static QString valueOf(const QWidget *field);
    // Sets the element's attribute; an empty value removes it (a page never
    // leaves an empty attribute behind for a field the user cleared).
    static void writeAttribute(HtmlElement element, const QString &name, const QString &value);
    // A text of the string table (the fallback when it has none).
    static QString tableText(unsigned id, const char *fallback);
    // A caption of the string table followed by the palette's key hint.
    static QString captionText(unsigned id, const char *fallback);

    // A change of the page's document within the element `scope` (a parent
    // of whatever the change replaces or removes) as one undo step of the
    // view; false when it changed nothing.
    bool change(_xmlNode *scope, const std::function<bool()> &edit);
    bool change(const QList<_xmlNode *> &scopes, const std::function<bool()> &edit);
    // After a write that replaced the element: the page shows this one.
    void retarget(uint64_t element) { m_element = element; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<CHtmlEditViewZun2> m_view;
    QString m_document;
    uint64_t m_element = 0;
    QHash<QWidget *, QString> m_loaded;
    QList<QWidget *> m_fields;
    bool m_committing = false;
    bool m_loading = false;
};
