/*
 * Puts a zoom combo on the tool bar of a view and carries scales between it and the object shown
 * there. The constructor loads the bar into a temporary one, from which filterButtons moves the
 * wanted buttons across. A picked entry, typed text and a refresh from the view then end in Apply,
 * which reads the object's scale afresh, sets a new one if it differs and rebuilds the combo's
 * last entry. The scale is kept by the object, not here; m_applying shuts out calls that come back
 * while Apply is at work.
 */
#include "CZoomBar.h"

#include "CDictVw.h"
#include "CDiagObj.h"
#include "ToolTables.h"

#include "CDictVwObj.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "CommandRouter.h"
#include "MenuBuilder.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include <memory>

namespace {

constexpr int AtrScale = 35;
constexpr int ScaleMin = 10;
constexpr int ScaleMax = 400;

// The count must match FixedEntries: Apply treats the entry at index 10 as the custom one and
// replaces it.
const char *const Fixed[] = {"200%", "150%", "125%", "100%",  "90%",
                             "75%",  "50%",  "25%",  "Width", "Height"};

QString percentText(int scale)
{
    return QString::number(scale) + QLatin1Char('%');
}

// Buttons a diagram keeps whatever its tool table says.
bool alwaysKept(int command, int32_t diagTypeId)
{
    switch (command) {
    case CZoomBar::IdCombo:
    case 33024: // select
    case 33222: // drill down
    case 33223: // open diagram above
    case 57670: // help
        return true;
    case 33195:
    case 33196:
        return diagTypeId == 11;
    default:
        return false;
    }
}

} // namespace

CZoomBar::CZoomBar(CDictVw *view, const MenuBuilder &builder, int toolBarId, const QString &title,
                   QWidget *parent)
    : QToolBar(title, parent), m_view(view), m_combo(new QComboBox(this))
{
    setObjectName(QStringLiteral("ToolBar%1").arg(toolBarId));
    m_combo->setObjectName(QString::number(IdCombo));
    m_combo->setEditable(true);
    // Typed text must not add entries of its own, since Apply counts on the fixed ten plus one.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMaxVisibleItems(14);
    m_combo->setMinimumContentsLength(6);
    for (const char *entry : Fixed)
        m_combo->addItem(QString::fromLatin1(entry));
    std::unique_ptr<QToolBar> loaded(builder.buildToolBar(toolBarId, title, nullptr));
    if (loaded)
        filterButtons(*loaded);
    const QString shown = percentText(currentScale());
    // A scale of 100 finds the fixed "100%"; one such as 110 has no entry yet and is shown as edit
    // text.
    const int index = m_combo->findText(shown);
    if (index >= 0)
        m_combo->setCurrentIndex(index);
    else
        m_combo->setEditText(shown);
    // activated comes from the user's choice alone, so the setCurrentIndex calls here and in Apply
    // do not start another Apply.
    connect(m_combo, &QComboBox::activated, this,
            [this](int index) { Apply(m_combo->itemText(index)); });
    // Also fires when the field loses the focus. By then Apply has replaced a chosen "Width" by a
    // percentage, so leaving the field does not fit again.
    connect(m_combo->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Apply(m_combo->currentText()); });
}

void CZoomBar::filterButtons(const QToolBar &loaded)
{
    const CDictVwObj *obj = m_view ? m_view->shownDiagram() : nullptr;
    const auto *diagram = obj && obj->isKindOf(CDiagObj::staticClass())
                              ? static_cast<const CDiagObj *>(obj)
                              : nullptr;
    const CObjType *diagType = diagram ? diagram->type() : nullptr;
    const int32_t diagTypeId = diagType ? diagType->m_id : 0;
    // Starts true so that the bar does not open with a separator, and two separators whose buttons
    // were dropped in between become one.
    bool lastWasSeparator = true;
    for (QAction *action : loaded.actions()) {
        if (action->isSeparator()) {
            if (!lastWasSeparator)
                addSeparator();
            lastWasSeparator = true;
            continue;
        }
        const int command = CommandRouter::commandIdOf(action);
        if (command == IdCombo) {
            addWidget(m_combo);
            lastWasSeparator = false;
            continue;
        }
        // Without a diagram, as for a matrix, the tool table is not asked and the buttons stay.
        if (diagram && !alwaysKept(command, diagTypeId) && !FindToolType(diagType, command))
            continue;
        // The temporary bar dies at the end of the constructor and would take an action it still
        // owned with it.
        action->setParent(this);
        addAction(action);
        lastWasSeparator = false;
    }
    // An empty bar still gets the combo; with a null action insertWidget appends.
    if (actions().isEmpty() || !widgetForAction(actions().front()))
        insertWidget(actions().isEmpty() ? nullptr : actions().front(), m_combo);
}

int CZoomBar::currentScale() const
{
    return m_view ? m_view->objectScale() : 100;
}

// Hands Apply the scale the object already has, so nothing is written and just the combo is
// refreshed.
void CZoomBar::SetZoomFromObject()
{
    if (!m_applying)
        Apply(percentText(currentScale()));
}

void CZoomBar::Apply(const QString &input)
{
    CDictVw *view = m_view;
    CDictVwObj *obj = view ? view->shownDiagram() : nullptr;
    if (!obj || m_applying)
        return;
    m_applying = true;
    const int current = currentScale();
    QString text = input.trimmed();
    int scale = current;
    bool fitted = false;
    Rect bound;
    if (text.isEmpty()) {
        scale = current;
    } else if (!text.endsWith(QLatin1Char('%'))
               && (text == QLatin1String("Width") || text == QLatin1String("Height"))) {
        const bool across = text == QLatin1String("Width");
        bound = view->zoomBoundRect();
        const int extent = across ? bound.right - bound.left : std::abs(bound.top - bound.bottom);
        const QSize client = view->viewport()->size();
        const int pixels = across ? client.width() : client.height();
        // An empty drawing has nothing to fit: its scale stays.
        if (extent > 0 && pixels > 0) {
            // First the model units the window shows at the current scale, then the scale at which
            // the extent fills it. With 960 pixels at 96 per inch and a scale of 50, model is
            // 14400; an extent of 3600 gives 7200 * 100 / 3600 = 200. The 64-bit type keeps the
            // products from overflowing.
            const long long model = (long long)pixels * 720 / view->logPixels() * 100 / current;
            scale = int((model * current / 100) * 100 / extent);
            fitted = true;
        }
    } else {
        if (text.endsWith(QLatin1Char('%')))
            text.chop(1);
        bool ok = false;
        scale = text.trimmed().toInt(&ok);
        if (!ok)
            scale = current;
    }
    // Out of range means no change, not the nearest limit: 500 leaves the scale as it was.
    if (scale < ScaleMin || scale > ScaleMax)
        scale = current;

    const bool changed = scale != current;
    if (changed) {
        view->OnZoomChanging();
        CProjDoc *doc = view->projDoc();
        const CAtrType *atr = ObjAtr(obj, AtrScale);
        if (doc && !doc->IsReadOnly()) {
            UndoTransaction trx(doc);
            if (!trx.refused())
                obj->SetAtrValue(CObj::SetUndo, doc, atr, Variant::fromLong(scale));
        } else {
            // A read-only project zooms in its window only.
            obj->SetAtrValue(CObj::SetNoUndo, nullptr, atr, Variant::fromLong(scale));
        }
        view->OnZoomChanged();
    }
    // The custom entry shows the scale read back from the object, so refused or unreadable input
    // is replaced by the true value.
    while (m_combo->count() > FixedEntries)
        m_combo->removeItem(FixedEntries);
    m_combo->addItem(percentText(currentScale()));
    m_combo->setCurrentIndex(FixedEntries);
    // Only a new scale is news for the other views. Every view brings its
    // own combo up to date when it is told anything, through this function:
    // telling them all again when nothing changed set each window's combo
    // off again in turn, a cascade that grew with every window open.
    if (CProjDoc *doc = view->projDoc(); doc && changed)
        doc->UpdateAllViews(nullptr, 0, nullptr);
    // Scrolls to the drawing's top left corner once the new scale is in force. Model y grows
    // upwards, so the larger of the two y values is the top.
    if (fitted)
        view->ScrollToModelPos(Point(bound.left, std::max(bound.top, bound.bottom)));
    m_applying = false;
}
