/*
 * Shows the attributes of an object or an object type as rows of property, value and sequence
 * number, and edits values in place. FillGrid picks the attributes for one of three views, and
 * m_rows holds their values while the tree items carry only an index into it. OpenEditor lays an
 * editor over the current row's value cell; its commit comes back to onValueCommitted, which
 * checks, stores and redraws the value. Call setElement before FillGrid, since values are read
 * from that element. m_filling and m_movingEditor keep the grid's own changes from being taken for
 * the user's.
 */
#include "CListCtrlEx.h"

#include "AtrKeyFilter.h"
#include "CScrButton.h"
#include "CScrCombo.h"

#include "CScrEdit.h"
#include "DrawTechCombo.h"

#include "AtrHooks.h"
#include "AtrId.h"
#include "CAtrType.h"
#include "CAtrTypeVal.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"

#include "NumberedMessages.h"
#include "VarConv.h"

#include "Prompt.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {
// Bits of an attribute's m_bin. The first two decide what is shown and editable among object
// values and type properties, the last two among the defaults.
enum : uint32_t {
    BinInGrid = 0x04,
    BinEditable = 0x08,
    BinDefaultShown = 0x10,
    BinDefaultEditable = 0x20,
};
enum : int32_t {
    ProjectTypeId = 9,
    SettingsTypeId = 10,
    NotEditableMsg = 22,
};

bool isColourAtr(int32_t id)
{
    return id == AtrId::BackColor || id == AtrId::GridColor1 || id == AtrId::GridColor2
           || id == CProjDoc::AtrBackColour;
}

struct SortState
{
    int column = CListCtrlEx::ColSeq;
    bool ascending = true;
};

// One sort order serves all grids of the program. Constructing a grid puts it back to ascending
// sequence numbers.
SortState &sortState()
{
    static SortState state;
    return state;
}

// Gives null for no element as well as for an element of another class, so callers can use it as a
// test.
CObjType *asType(SerialObject *element)
{
    return element && element->isKindOf(CObjType::staticClass()) ? static_cast<CObjType *>(element)
                                                                 : nullptr;
}
} // namespace

int CListCtrlEx::sortColumn()
{
    return sortState().column;
}
bool CListCtrlEx::sortAscending()
{
    return sortState().ascending;
}

CListCtrlEx::CListCtrlEx(QWidget *parent) : QTreeWidget(parent)
{
    sortState() = SortState();
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value"), QStringLiteral("Seq")});
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The edit ends first, because sortRows takes the items out of the tree. A second click on
        // a column reverses it; another column starts ascending.
        EndEdit();
        SortState &state = sortState();
        if (state.column == column)
            state.ascending = !state.ascending;
        else
            state = {column, true};
        sortRows();
    });
    connect(header(), &QHeaderView::sectionPressed, this, [this] { EndEdit(); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { onCurrentChanged(); });
}

CListCtrlEx::~CListCtrlEx()
{
    // An editor must not call back into a grid that is going.
    if (m_editor)
        delete m_editor.data();
}

// Only stores the pointers; the rows still describe the previous element until FillGrid runs.
void CListCtrlEx::setElement(SerialObject *element, CProjDoc *doc)
{
    m_element = element;
    m_doc = doc;
}

// Null when the element is missing or is not a CObj, for example an object type. For a relation
// with an intermediate object, values, checks and storing all go to that object.
CObj *CListCtrlEx::editedObj() const
{
    if (!m_element || !m_element->isKindOf(CObj::staticClass()))
        return nullptr;
    auto *obj = static_cast<CObj *>(m_element);
    // A relation with an intermediate object keeps its data there.
    if (obj->isKindOf(CDictRel::staticClass())) {
        if (CDictObj *sub = static_cast<CDictRel *>(obj)->m_intermediate)
            return sub;
    }
    return obj;
}

// A type supplies its own attributes; otherwise they come from the type of the edited object,
// which for a relation may be its intermediate object.
const CObjType *CListCtrlEx::attributeSource() const
{
    if (CObjType *type = asType(m_element))
        return type;
    CObj *obj = editedObj();
    return obj ? obj->type() : nullptr;
}

// Takes the value from one of three places: the type's default in type mode, the document when the
// element is a type, else the edited object. The value is emptied first, so without a document or
// an object to ask it stays empty; FillGrid and ReloadValues ignore the result.
bool CListCtrlEx::readValue(const CAtrType *atr, Variant &value) const
{
    value = Variant();
    if (m_typeMode) {
        int32_t defType = 0;
        return GetAtrDefaultForType(attributeSource(), atr, value, &defType);
    }
    if (asType(m_element))
        return m_doc && m_doc->GetAtrValue(atr, value);
    CObj *obj = editedObj();
    return obj && obj->GetAtrValue(atr, value);
}

void CListCtrlEx::FillGrid(bool typeMode, bool defaultsMode)
{
    // Must come before the rows are cleared: onValueCommitted looks the attribute up in m_rows and
    // drops a value whose row is gone.
    EndEdit();
    // Changes of the current item during the rebuild are ignored, since items and m_rows do not
    // match until it is done.
    m_filling = true;
    clear();
    m_rows.clear();
    m_typeMode = typeMode;
    m_defaultsMode = defaultsMode;
    setHeaderLabels({QStringLiteral("Property"),
                     typeMode && defaultsMode ? QStringLiteral("Default") : QStringLiteral("Value"),
                     QStringLiteral("Seq")});
    header()->resizeSection(ColProperty, 200);
    header()->resizeSection(ColValue, 150);
    header()->resizeSection(ColSeq, 40);
    if (const CObjType *type = m_element ? attributeSource() : nullptr) {
        for (const CAtrType *atr : type->m_atrTypes) {
            const uint32_t bin = atr->m_bin;
            // The three views differ by the type property flag: object values and defaults leave
            // type properties out, the type's own property view shows only them. Each view also
            // asks for its own display bit.
            bool wanted;
            if (!typeMode)
                wanted = (bin & BinInGrid) && (bin & CAtrType::FlagShowInLists)
                         && !(bin & CAtrType::FlagTypeProperty);
            else if (!defaultsMode)
                wanted = (bin & CAtrType::FlagTypeProperty) && (bin & BinInGrid);
            else
                wanted = !(bin & CAtrType::FlagTypeProperty) && (bin & BinDefaultShown);
            if (!wanted)
                continue;
            Variant value;
            readValue(atr, value);
            addRow(atr, value);
        }
    }
    sortRows();
    m_filling = false;
}

void CListCtrlEx::addRow(const CAtrType *atr, const Variant &value)
{
    const int index = int(m_rows.size());
    m_rows.push_back({atr, value});
    auto *item = new QTreeWidgetItem(this);
    // The index into m_rows stays with the item when sorting moves it; m_rows itself is not
    // reordered.
    item->setData(ColProperty, Qt::UserRole, index);
    item->setText(ColProperty, atr->m_rowHead);
    item->setText(ColValue, valueText(m_rows.back()));
    item->setText(ColSeq, QString::number(atr->m_seqNr));
    item->setTextAlignment(ColSeq, Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(ColProperty, atr->m_prompt);
}

// Takes all items out, sorts them and puts them back. The sort is stable and equal rows compare as
// 0 in both directions, so they keep their order. The value column has no comparison, so sorting
// by it moves no row.
void CListCtrlEx::sortRows()
{
    const SortState state = sortState();
    QList<QTreeWidgetItem *> items;
    while (topLevelItemCount() > 0)
        items.append(takeTopLevelItem(0));
    auto key = [this](const QTreeWidgetItem *item) {
        return &m_rows[size_t(item->data(ColProperty, Qt::UserRole).toInt())];
    };
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        const Row *ra = key(a);
        const Row *rb = key(b);
        int order = 0;
        if (state.column == ColProperty)
            order = QString::compare(ra->atr->m_rowHead, rb->atr->m_rowHead, Qt::CaseInsensitive);
        else if (state.column == ColSeq)
            order = ra->atr->m_seqNr < rb->atr->m_seqNr ? -1 : ra->atr->m_seqNr > rb->atr->m_seqNr;
        // Strict comparisons both ways, as std::stable_sort requires: negating the ascending test
        // would make equal rows each come before the other.
        return state.ascending ? order < 0 : order > 0;
    });
    addTopLevelItems(items);
}

void CListCtrlEx::ReloadValues()
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        Row &row = m_rows[size_t(item->data(ColProperty, Qt::UserRole).toInt())];
        readValue(row.atr, row.value);
        item->setText(ColValue, valueText(row));
    }
}

// Turns the stored value into what the user reads: domain values, colours, layouts, drawing
// techniques and root objects are stored as numbers and need a text. Other values are converted
// directly. An id that finds nothing gives an empty text.
QString CListCtrlEx::valueText(const Row &row) const
{
    const CAtrType *atr = row.atr;
    if (atr->showsDomainTexts()) {
        int32_t number = 0;
        VarToLong(row.value, number);
        return GetAtrTypeValText(atr, atr->FindValByNum(number));
    }
    if (isColourAtr(atr->m_id)) {
        int32_t rgb = 0;
        VarToLong(row.value, rgb);
        // Red is in the high byte: 0xFF8000 gives "R=255; G=128; B=0".
        return QString::asprintf("R=%d; G=%d; B=%d", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF,
                                 rgb & 0xFF);
    }
    if (atr->m_id == AtrId::Layout || atr->m_id == AtrId::DrawTech) {
        int32_t id = 0;
        VarToLong(row.value, id);
        if (atr->m_id == AtrId::Layout) {
            const CLayTempl *templ = FindLayTemplById(id);
            return templ ? templ->m_name : QString();
        }
        const CDrawTech *tech = FindDrawTechById(id);
        return tech ? DrawTechText(tech) : QString();
    }
    if (atr->m_id == AtrId::Root && m_doc) {
        int32_t id = 0;
        VarToLong(row.value, id);
        const CObj *obj = m_doc->FindObjInListById(id);
        return obj ? QStringLiteral("%1 '%2'").arg(
                   obj->type() ? obj->type()->GetTypeName(1) : QString(), obj->GetName())
                   : QString();
    }
    return VarToString(row.value);
}

// An index into m_rows, not a position in the list; after sorting the two differ. Gives -1 when no
// row is current.
int CListCtrlEx::currentRow() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->data(ColProperty, Qt::UserRole).toInt() : -1;
}

// The other direction: the list position of an attribute's row under the present sort order, or
// -1.
int CListCtrlEx::listRowOf(int32_t atrId) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const int index = topLevelItem(i)->data(ColProperty, Qt::UserRole).toInt();
        if (m_rows[size_t(index)].atr->m_id == atrId)
            return i;
    }
    return -1;
}

// Follows the three views of FillGrid. Only object values depend on the document: without one, or
// with a read-only one, they cannot be edited.
bool CListCtrlEx::isEditable(const CAtrType *atr) const
{
    const uint32_t bin = atr->m_bin;
    if (!m_typeMode)
        return (bin & BinEditable) && !(bin & CAtrType::FlagTypeProperty) && m_doc
               && !m_doc->IsReadOnly();
    if (!m_defaultsMode)
        return (bin & CAtrType::FlagTypeProperty) && (bin & BinEditable);
    return !(bin & CAtrType::FlagTypeProperty) && (bin & BinDefaultEditable);
}

void CListCtrlEx::onCurrentChanged()
{
    if (m_filling)
        return;
    const int index = currentRow();
    if (index < 0)
        return;
    const CAtrType *atr = m_rows[size_t(index)].atr;
    ShowStatusMessage(atr->m_prompt, false, false);
    // A row made current while the focus is elsewhere only shows its prompt; opening an editor
    // would pull the focus into the grid.
    if (hasFocus())
        OpenEditor();
}

// Builds the editor that fits the attribute's kind of value list: a combo, a picker button or a
// plain edit. It does nothing while an editor is open or no row is current, so repeated calls are
// harmless.
void CListCtrlEx::OpenEditor()
{
    if (m_editor)
        return;
    const int index = currentRow();
    if (index < 0)
        return;
    const Row &row = m_rows[size_t(index)];
    const CAtrType *atr = row.atr;
    // m_reset is told whether the default in force is of DefaultKind, the kind onValueCommitted
    // stores. This happens before the test for editing, so it is also told for rows that cannot be
    // edited.
    if (m_typeMode && m_reset) {
        Variant ignored;
        int32_t defType = 0;
        GetAtrDefaultForType(attributeSource(), atr, ignored, &defType);
        m_reset(defType == DefaultKind);
    }
    if (!isEditable(atr)) {
        ShowMsg(NotEditableMsg, 0, false);
        return;
    }
    CObj *obj = editedObj();
    CScrEdit::Subject subject;
    subject.doc = m_doc;
    subject.obj = obj;
    subject.atr = atr;
    subject.value = row.value;
    subject.row = index;
    CScrEdit::Callbacks callbacks;
    callbacks.commit = [this](CObj *edited, const CAtrType *attr, const Variant &value, QWidget *,
                              int32_t) { onValueCommitted(edited, attr, value); };
    if (AtrValidateFunc check = GetAtrValidateFunc(obj, atr)) {
        callbacks.validate = [check](CProjDoc *doc, int32_t, CObj *edited, const CAtrType *attr,
                                     const Variant &value, QString *error) {
            // The check may rewrite the value it is given, so it works on a copy here;
            // onValueCommitted runs it again and keeps the rewritten form.
            Variant copy = value;
            return check(doc, edited, attr, copy, error);
        };
    }
    callbacks.ended = [this](QWidget *) {
        // OpenEditor refuses to work while this pointer is set, so it must be cleared before
        // another row can be edited.
        m_editor = nullptr;
        setFocus(Qt::OtherFocusReason);
    };
    callbacks.moveDown = [this](QWidget *) { moveCurrent(1); };
    callbacks.moveUp = [this](QWidget *) { moveCurrent(-1); };

    const QString text = valueText(row);
    switch (atr->m_lovType) {
    case CAtrType::LovNumbers:
    case CAtrType::LovValueTexts:
    case CAtrType::LovDescriptions:
    case CAtrType::LovCustom: {
        auto *combo = new CScrCombo(this, subject, callbacks, viewport());
        combo->setObjectName(QString::number(ComboId));
        // Set before placeEditor, which works on m_editor. The event filter is what lets the grid
        // notice the focus leaving the editor.
        m_editor = combo;
        m_editor->installEventFilter(this);
        placeEditor();
        combo->start(text);
        break;
    }
    case CAtrType::LovDialog: {
        // Values picked in a dialog are not typed: a button beside the text opens the picker.
        auto *button = new CScrButton(this, subject, callbacks, m_element, viewport());
        m_editor = button;
        m_editor->installEventFilter(this);
        placeEditor();
        button->start();
        break;
    }
    default: {
        auto *edit = new CScrEdit(this, subject, callbacks, viewport());
        edit->setObjectName(QString::number(EditId));
        if (atr->m_dataType == CAtrType::DtString && atr->m_length > 0)
            edit->setMaxLength(atr->m_length);
        edit->installEventFilter(new AtrKeyFilter(atr->m_dataType, edit));
        m_editor = edit;
        m_editor->installEventFilter(this);
        placeEditor();
        edit->start(text);
        break;
    }
    }
}

// Fits the editor to the current row's value cell. It is also called from resizeEvent, when there
// may be no editor at all.
void CListCtrlEx::placeEditor()
{
    // Hiding or moving the editor can take its focus, which must not end the edit. The rollback
    // restores the earlier value rather than false, so a call from within scrollContentsBy leaves
    // the flag set.
    const QScopedValueRollback<bool> moving(m_movingEditor, true);
    QTreeWidgetItem *item = currentItem();
    if (!m_editor || !item)
        return;
    const QRect cell = visualRect(indexFromItem(item, ColValue));
    // A cell scrolled out of view only hides the editor; the edit goes on and the editor returns
    // with the cell.
    if (!cell.isValid() || !viewport()->rect().intersects(cell)) {
        m_editor->hide();
        return;
    }
    if (qobject_cast<CScrButton *>(m_editor)) {
        // The button sits at the right of the cell, next to the drawn text.
        const int side = cell.height();
        // A square as high as the cell, flush right. With a cell 20 high whose right edge is 349,
        // it starts at 349 - 20 + 1 = 330 and covers 330 to 349.
        m_editor->setGeometry(cell.right() - side + 1, cell.top(), side, side);
    } else {
        m_editor->setGeometry(cell);
    }
    m_editor->show();
}

// Ends the edit and keeps its value, by the call that fits the editor's class. With no editor the
// casts give null and only the pointer is cleared.
void CListCtrlEx::EndEdit()
{
    if (auto *edit = qobject_cast<CScrEdit *>(m_editor))
        edit->EndEditCommit();
    else if (auto *combo = qobject_cast<CScrCombo *>(m_editor))
        combo->EndEdit(true, CScrEdit::NoMove, true);
    else if (auto *button = qobject_cast<CScrButton *>(m_editor))
        button->EndEdit(CScrEdit::NoMove, true);
    m_editor = nullptr;
}

// Differs from EndEdit for the edit and the combo, which are told to drop their value; the button
// is ended in the same way in both.
void CListCtrlEx::CancelEdit()
{
    if (auto *edit = qobject_cast<CScrEdit *>(m_editor))
        edit->EndEditCancel();
    else if (auto *combo = qobject_cast<CScrCombo *>(m_editor))
        combo->EndEdit(false, CScrEdit::NoMove, true);
    else if (auto *button = qobject_cast<CScrButton *>(m_editor))
        button->EndEdit(CScrEdit::NoMove, true);
    m_editor = nullptr;
}

// Stays put at the first and last row instead of wrapping round, and does nothing without a
// current row.
void CListCtrlEx::moveCurrent(int step)
{
    const int at = indexOfTopLevelItem(currentItem());
    const int to = at + step;
    if (at < 0 || to < 0 || to >= topLevelItemCount())
        return;
    setCurrentItem(topLevelItem(to));
    // Needed when the grid has no focus, as onCurrentChanged then opens no editor; if it did open
    // one, this call returns at once.
    OpenEditor();
}

// Checks a committed value, stores it as a type default or in the model, and brings the row up to
// date. Each refusal on the way returns before the row changes, so the grid goes on showing the
// old value, and valueStored is sent only after a successful store.
void CListCtrlEx::onValueCommitted(CObj *obj, const CAtrType *atr, const Variant &newValue)
{
    if (m_doc && m_doc->IsReadOnly())
        return;
    auto row =
        std::find_if(m_rows.begin(), m_rows.end(), [atr](const Row &r) { return r.atr == atr; });
    // An unchanged value stops here, so leaving an editor without a change stores nothing and
    // updates no views.
    if (row == m_rows.end() || row->value == newValue)
        return;
    Variant value = newValue;
    // The hook puts the value into its stored form.
    if (AtrValidateFunc check = GetAtrValidateFunc(obj, atr)) {
        QString error;
        if (!check(m_doc, obj, atr, value, &error))
            return;
    }
    auto *attr = const_cast<CAtrType *>(atr);
    // The rollback clears the flag on the early returns below too.
    const QScopedValueRollback<bool> storing(m_storing, true);
    if (m_typeMode) {
        auto *type = const_cast<CObjType *>(attributeSource());
        if (SetAtrDefaultForType(type, attr, value, DefaultKind) <= 0)
            return;
        ModelState::setOptionsModified(true);
        // A type property is set on the type object besides being stored as a default, except for
        // the types with ids 9 and 10.
        if (atr->isTypeProperty() && type->m_id != ProjectTypeId && type->m_id != SettingsTypeId)
            type->SetPropValue(atr, value, 1);
        row->value = value;
    } else {
        if (!m_doc)
            return;
        int changed;
        // With a type as element the values belong to the document, matching where readValue gets
        // them.
        if (asType(m_element))
            changed = m_doc->SetAtrValue(CObj::SetUndo, m_doc, atr, value);
        else
            changed = obj ? obj->SetAtrValue(CObj::SetUndo, m_doc, atr, value) : 0;
        if (changed <= 0)
            return;
        // Read back from the model, so that the row and the hook below get the value as it is now
        // held.
        readValue(atr, row->value);
        if (AtrChangedFunc after = GetAtrChangedFunc(obj, atr))
            after(m_doc, obj, atr, row->value);
        // The views are told after the hook, so they also see what it changed. With a type as
        // element there is no single object to name, and null is passed.
        m_doc->UpdateAllViews(m_sender, 0, asType(m_element) ? nullptr : obj);
    }
    // The list position has to be looked up, since the rows' order in m_rows is not the sorted
    // order.
    const int listRow = listRowOf(atr->m_id);
    if (listRow >= 0)
        topLevelItem(listRow)->setText(ColValue, valueText(*row));
    Q_EMIT valueStored();
}

bool CListCtrlEx::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Caught here because QWidget::event would use Tab to move the focus before keyPressEvent
        // sees it. Tab goes down a row and Shift+Tab up; with Ctrl the key is swallowed.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (key->modifiers() & Qt::ControlModifier)
                return true;
            const bool up = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            moveCurrent(up ? -1 : 1);
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void CListCtrlEx::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_F2) {
        OpenEditor();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CListCtrlEx::mousePressEvent(QMouseEvent *event)
{
    if (m_editor) {
        QTreeWidgetItem *hit = itemAt(event->position().toPoint());
        // The edit ends before the base class makes another row current, because placeEditor and
        // OpenEditor work on the current row. A press on the row being edited leaves its editor
        // open.
        if (!hit || hit != currentItem())
            EndEdit();
    }
    QTreeWidget::mousePressEvent(event);
    // A press on the row that is already current sends no change signal, so the editor is opened
    // here.
    if (itemAt(event->position().toPoint()) == currentItem())
        OpenEditor();
}

bool CListCtrlEx::eventFilter(QObject *watched, QEvent *event)
{
    // The focus leaving the editor for another control ends the edit, with
    // its value; a list dropping down, another window coming to the front,
    // or the grid moving its editor does not.
    if (event->type() == QEvent::FocusOut && watched == m_editor && !m_movingEditor) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            EndEdit();
    }
    return QTreeWidget::eventFilter(watched, event);
}

void CListCtrlEx::scrollContentsBy(int dx, int dy)
{
    // The flag covers the whole scroll: hiding the focused editor sends a focus loss that
    // eventFilter would otherwise take as the end of the edit. Afterwards the editor is laid over
    // the cell's new place and gets the focus back.
    const QScopedValueRollback<bool> moving(m_movingEditor, true);
    if (m_editor)
        m_editor->hide();
    QTreeWidget::scrollContentsBy(dx, dy);
    if (m_editor) {
        placeEditor();
        m_editor->setFocus();
    }
}

void CListCtrlEx::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // The cell may have come into view or left it with the new size.
    placeEditor();
}
