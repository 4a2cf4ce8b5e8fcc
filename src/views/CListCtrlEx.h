#pragma once

#include "Variant.h"
#include "View.h"

#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <vector>

class CAtrType;
class CObj;
class CObjType;
class CProjDoc;
class SerialObject;

// The attribute grid of the property pages: one row per attribute of an
// element (a model object, the project, or a type) with the columns
// "Property", "Value" (or "Default") and "Seq". The current row's value cell
// carries a floating editor chosen by the attribute's list kind; the grid
// stores what the editor commits inside the document's undo handling, and
// Tab and Shift+Tab move the editor to the next or previous row.
class CListCtrlEx : public QTreeWidget
{
    Q_OBJECT

public:
    enum Column : int {
        ColProperty = 0,
        ColValue = 1,
        ColSeq = 2
    };
    enum : int {
        EditId = 1007,
        ComboId = 1008,
        DefaultKind = 20
    };

    struct Row
    {
        const CAtrType *atr = nullptr;
        Variant value;
    };

    explicit CListCtrlEx(QWidget *parent = nullptr);
    ~CListCtrlEx() override;

    // The element whose values are shown: a model object, or a type (the
    // project's type stands for the project's own values); none for an empty
    // grid. The document is none in the type-properties dialog.
    void setElement(SerialObject *element, CProjDoc *doc);
    SerialObject *element() const { return m_element; }
    CProjDoc *document() const { return m_doc; }
    // Given as the sender of the change notice after a stored value.
    void setSender(View *sender) { m_sender = sender; }

    // Rebuilds the rows: the element's own values (typeMode false), a type's
    // own properties (typeMode, not defaultsMode) or the defaults new
    // objects of the type receive (both).
    void FillGrid(bool typeMode, bool defaultsMode);
    // The values of the rows read again; rows and current row stay.
    void ReloadValues();
    // Ends the editor with commit, if there is one.
    void EndEdit();
    void EndEditIfAny() { EndEdit(); }
    // Ends the editor without storing what it holds.
    void CancelEdit();

    const std::vector<Row> &rows() const { return m_rows; }
    // The row (index into rows()) of the current list row, -1 when none.
    int currentRow() const;
    // The list row of an attribute, -1 when it has none.
    int listRowOf(int32_t atrId) const;
    QWidget *editor() const { return m_editor; }
    // A value committed by the editor is being written to the model.
    bool isStoring() const { return m_storing; }
    QString valueText(const Row &row) const;

    // Told, when a row becomes current in type mode, whether its default may
    // be reset.
    void setResetCallback(std::function<void(bool)> callback) { m_reset = std::move(callback); }
    // Opens the current row's editor when the row may be edited.
    void OpenEditor();

    // The shared sort state of all grids.
    static int sortColumn();
    static bool sortAscending();

Q_SIGNALS:
    // A committed value was stored in the model.
    void valueStored();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The object whose values are edited (a relation's intermediate object
    // instead of the relation), null for a type.
    CObj *editedObj() const;
    const CObjType *attributeSource() const;
    bool readValue(const CAtrType *atr, Variant &value) const;
    bool isEditable(const CAtrType *atr) const;
    void addRow(const CAtrType *atr, const Variant &value);
    void sortRows();
    void placeEditor();
    void moveCurrent(int step);
    void onValueCommitted(CObj *obj, const CAtrType *atr, const Variant &value);
    void onCurrentChanged();

    SerialObject *m_element = nullptr; // not owned
    CProjDoc *m_doc = nullptr;         // not owned
    QPointer<View> m_sender;
    bool m_typeMode = false;
    bool m_defaultsMode = false;
    std::vector<Row> m_rows;
    QPointer<QWidget> m_editor; // owned by the widget tree; deletes itself
    std::function<void(bool)> m_reset;
    bool m_filling = false;
    bool m_storing = false;
    bool m_movingEditor = false; // hiding the editor while it moves is no leaving
};
