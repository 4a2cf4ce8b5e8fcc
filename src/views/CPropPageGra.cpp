/*
 * Shows and edits the graphic attributes of a single symbol. OnSetActive accepts the shown element
 * only if it is a CDiagRel, binds the line width field to its attribute and loads the controls
 * with UpdateData(false). The handlers test writable(), store a value, mostly through setGraphic,
 * and reload so that the controls show what the symbol now holds. Only the line width can wait as
 * typed text, so UpdateData(true) deals with that field alone.
 */
#include "CPropPageGra.h"

#include "CDictEdit.h"
#include "CPropVw2.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDictVw.h"
#include "ChooseColour.h"
#include "CDlgLayTemplList.h"
#include "CDlgSelShape.h"
#include "CDlgSetDefaults.h"

#include "CAtrType.h"
#include "CDiagRelType.h"
#include "CLayTempl.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "CSymLine.h"
#include "CSymRect.h"

#include "DlgItem.h"
#include "TextUtil.h"

#include "Variant.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A null shape, or one of neither class, gives an empty name.
QString shapeName(const SerialObject *shape)
{
    if (const auto *rect = dynamic_cast<const CSymRect *>(shape))
        return rect->m_name;
    if (const auto *line = dynamic_cast<const CSymLine *>(shape))
        return line->m_name;
    return QString();
}

// The id set here is what field() later finds the control by. The user cannot type into it; its
// text comes from UpdateData(false).
QLineEdit *shownField(int id, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    SetDlgItemId(field, id);
    field->setReadOnly(true);
    return field;
}

QLabel *makeSwatch(QWidget *parent)
{
    auto *swatch = new QLabel(parent);
    swatch->setFixedSize(24, 16);
    return swatch;
}

} // namespace

CPropPageGra::CPropPageGra(CPropVw2 *view, QWidget *parent)
    : CDictPPg(TemplateId, parent),
      m_view(view),
      m_lineWidth(new CDictEdit(this)),
      m_shadow(new QCheckBox(QStringLiteral("Shadow?"), this)),
      m_fillLabel(new QLabel(QStringLiteral("Background color"), this)),
      m_fillSwatch(makeSwatch(this)),
      m_lineSwatch(makeSwatch(this))
{
    SetDlgItemId(m_lineWidth, IdLineWidth);
    SetDlgItemId(m_shadow, IdShadow);
    SetDlgItemId(m_fillLabel, IdFillLabel);
    auto *typeLabel = new QLabel(this);
    SetDlgItemId(typeLabel, IdDiagramType);

    auto *grid = new QGridLayout;
    int row = 0;
    grid->addWidget(typeLabel, row, 0);
    grid->addWidget(shownField(IdDiagramName, this), row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("LayoutTemplate"), this), row, 0);
    grid->addWidget(shownField(IdTemplate, this), row, 1);
    grid->addWidget(MakeDlgButton(QStringLiteral("Change..."), IdChangeTemplate, this), row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Shape"), this), row, 0);
    grid->addWidget(shownField(IdShape, this), row, 1);
    grid->addWidget(MakeDlgButton(QStringLiteral("Change..."), IdChangeShape, this), row++, 2);
    grid->addWidget(m_fillLabel, row, 0);
    grid->addWidget(MakeDlgButton(QStringLiteral("Set..."), IdFillColour, this), row, 1);
    grid->addWidget(m_fillSwatch, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Line color"), this), row, 0);
    grid->addWidget(MakeDlgButton(QStringLiteral("Set..."), IdLineColour, this), row, 1);
    grid->addWidget(m_lineSwatch, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Line width (points)"), this), row, 0);
    grid->addWidget(m_lineWidth, row++, 1);
    grid->addWidget(m_shadow, row++, 1);
    grid->addWidget(MakeDlgButton(QStringLiteral("Set Defaults..."), IdSetDefaults, this), row++,
                    1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->addLayout(grid);
    layout->addStretch(1);

    // Checking the box from code does not emit clicked, so loading the page does not toggle the
    // shadow. The buttons below are looked up by id and must already exist at this point.
    connect(m_shadow, &QCheckBox::clicked, this, &CPropPageGra::OnShadow);
    connect(button(IdChangeTemplate), &QPushButton::clicked, this, &CPropPageGra::OnChangeTemplate);
    connect(button(IdChangeShape), &QPushButton::clicked, this, &CPropPageGra::OnChangeShape);
    connect(button(IdFillColour), &QPushButton::clicked, this, &CPropPageGra::OnFillColour);
    connect(button(IdLineColour), &QPushButton::clicked, this, &CPropPageGra::OnLineColour);
    connect(button(IdSetDefaults), &QPushButton::clicked, this, &CPropPageGra::OnSetDefaults);
    connect(m_lineWidth, &CDictEdit::committed, this, &CPropPageGra::OnLineWidthCommitted);
}

QLineEdit *CPropPageGra::field(int id) const
{
    return qobject_cast<QLineEdit *>(GetDlgItem(this, id));
}

QPushButton *CPropPageGra::button(int id) const
{
    return GetDlgButton(this, id);
}

// 1.25 points gives floor(13.0) = 13. -0.06 gives floor(-0.1) = -1, where plain truncation would
// give 0.
int32_t CPropPageGra::LineWidthToStored(double points)
{
    // Rounded half up, so that a small negative width stays negative.
    const double stored = std::floor(points * 10.0 + 0.5);
    // Written as a negation so that NaN, for which every comparison is false, also ends here and
    // never reaches the integer cast.
    if (!(stored > -1.0))
        return -1;
    // The cap keeps the cast within the range of int32_t, for an infinite width too.
    return stored > 2.0e9 ? int32_t(2000000000) : int32_t(stored);
}

// The handlers rely on this for more than permission: once it is true, both m_pSym and the
// document are known to be non-null.
bool CPropPageGra::writable() const
{
    CProjDoc *doc = m_view->projDoc();
    return m_pSym && doc && !doc->IsReadOnly();
}

SymbolView *CPropPageGra::symbolView() const
{
    return m_pSym ? CDictVw::viewOf(m_pSym->m_pDiagram) : nullptr;
}

// No symbol, an attribute the symbol lacks and a failed read all give 0, which a caller cannot
// tell from a stored 0.
int32_t CPropPageGra::propValue(int32_t atrId) const
{
    Variant value;
    const CAtrType *atr = m_pSym ? ObjAtr(m_pSym, atrId) : nullptr;
    if (!atr || !m_pSym->GetPropValue(atr, value))
        return 0;
    return value.longValue();
}

void CPropPageGra::OnSetActive()
{
    m_view->noteActivePage(this);
    SerialObject *shown = m_view->shownElement();
    m_pSym = shown && shown->isKindOf(CDiagRel::staticClass()) ? static_cast<CDiagRel *>(shown)
                                                               : nullptr;
    const CAtrType *widthAtr = m_pSym ? ObjAtr(m_pSym, CDiagRel::AtrLineWidth) : nullptr;
    m_lineWidth->SubclassAttrCtrl(widthAtr, false);
    UpdateData(false);
}

// Leaving the page stores a typed width; one that fails validation makes this return false.
bool CPropPageGra::OnKillActive()
{
    return UpdateData(true);
}

bool CPropPageGra::UpdateData(bool save)
{
    if (!m_pSym)
        return true;
    if (save) {
        if (!m_lineWidth->isValidated() && !m_lineWidth->ValidateValue(true))
            return false;
        // Either condition is enough to try a store. OnLineWidthCommitted compares with the stored
        // width itself, so text that means the same number writes nothing.
        if (!m_lineWidth->isValidated() || m_lineWidth->isModified())
            OnLineWidthCommitted();
        m_bModified = false;
        return true;
    }
    // OnShadow and OnLineWidthCommitted return at once while this is set, so filling the controls
    // cannot store anything back.
    m_loading = true;
    // A line symbol has no background to set, so the label, button and swatch for it disappear
    // together.
    const bool line = m_pSym->IsLineSymbol();
    m_fillLabel->setVisible(!line);
    button(IdFillColour)->setVisible(!line);
    m_fillSwatch->setVisible(!line);
    QString shape = shapeName(m_pSym->shape());
    // A symbol without a shape of its own shows the name of the effective one plus the note, for
    // example "Box (Default from LayoutTemplate!)".
    if (!m_pSym->shape())
        shape = shapeName(m_pSym->effectiveShape()) + QLatin1String(DefaultShapeNote);
    field(IdShape)->setText(shape);
    // Reverses LineWidthToStored: a stored 15 reads as 1.5 points, written in the default locale.
    m_lineWidth->setText(QLocale().toString(propValue(CDiagRel::AtrLineWidth) * 0.1));
    m_lineWidth->setModified(false);
    m_shadow->setChecked(propValue(CDiagRel::AtrShadow) != 0);
    CObj *diagram = m_pSym->m_pDiagram;
    if (auto *label = qobject_cast<QLabel *>(GetDlgItem(this, IdDiagramType)))
        label->setText(diagram && diagram->type() ? diagram->type()->m_name : QString());
    field(IdDiagramName)->setText(diagram ? diagram->GetName() : QString());
    field(IdTemplate)->setText(m_pSym->layTempl() ? m_pSym->layTempl()->m_name : QString());
    PaintRgbSwatch(m_fillSwatch, uint32_t(propValue(CDiagRel::AtrFillColour)));
    PaintRgbSwatch(m_lineSwatch, uint32_t(propValue(CDiagRel::AtrLineColour)));
    m_loading = false;
    m_bModified = false;
    return true;
}

// Stores and redraws but leaves the controls alone, so callers run UpdateData(false) themselves.
// The symbol is passed as a selection of one.
bool CPropPageGra::setGraphic(int32_t atrId, const Variant &value)
{
    if (!writable())
        return false;
    const bool changed =
        CDiagRel::SetGraphicAtrOfSelection(m_view->projDoc(), {m_pSym}, atrId, value, symbolView())
        != 0;
    if (changed) {
        if (SymbolView *view = symbolView())
            view->redrawSymbol(m_pSym);
    }
    return changed;
}

void CPropPageGra::OnShadow()
{
    if (m_loading || !writable())
        return;
    // The new value comes from the stored flag and not from the box: any non-zero value becomes 0,
    // and 0 becomes 1. The reload then sets the box to match, even if nothing was stored.
    setGraphic(CDiagRel::AtrShadow, Variant::fromLong(propValue(CDiagRel::AtrShadow) ? 0 : 1));
    UpdateData(false);
}

void CPropPageGra::OnLineWidthCommitted()
{
    if (m_loading || !writable())
        return;
    double points = 0;
    // Text that is not a number returns without a reload, so what was typed stays in the field.
    if (!ReadUserNumber(m_lineWidth->text(), &points))
        return;
    const int32_t stored = LineWidthToStored(points);
    // The comparison is made in tenths. With 10 stored, typing 1.04 gives floor(10.9) = 10, so
    // nothing is written and the reload shows the stored width again.
    if (stored != propValue(CDiagRel::AtrLineWidth))
        setGraphic(CDiagRel::AtrLineWidth, Variant::fromLong(stored));
    UpdateData(false);
}

void CPropPageGra::chooseColour(int32_t atrId)
{
    if (!writable())
        return;
    // Colours are held as signed numbers; the casts between int32_t and uint32_t keep all 32 bits.
    const uint32_t current = uint32_t(propValue(atrId));
    uint32_t colour = current;
    // The same colour again is no change.
    if (!ChooseRgbColour(this, &colour) || colour == current)
        return;
    if (setGraphic(atrId, Variant::fromLong(int32_t(colour))))
        UpdateData(false);
}

void CPropPageGra::OnFillColour()
{
    if (m_pSym && !m_pSym->IsLineSymbol())
        chooseColour(CDiagRel::AtrFillColour);
}

void CPropPageGra::OnLineColour()
{
    chooseColour(CDiagRel::AtrLineColour);
}

void CPropPageGra::OnChangeTemplate()
{
    // A typed line width is stored before the dialog opens, because the reload at the end would
    // overwrite it. If the width is refused, the dialog does not open.
    if (!writable() || !UpdateData(true))
        return;
    CProjDoc *doc = m_view->projDoc();
    auto *diagram = dynamic_cast<CDiagObj *>(m_pSym->m_pDiagram.get());
    CDlgLayTemplList dialog(this);
    dialog.m_pType = dynamic_cast<CDiagRelType *>(m_pSym->type());
    dialog.m_pDrawTech = diagram ? diagram->drawTech() : nullptr;
    dialog.m_bChoose = true;
    dialog.m_pPreset = m_pSym->layTempl();
    if (dialog.DoModal() != QDialog::Accepted || !dialog.m_pResult)
        return;
    // The template is stored by its id with a direct SetAtrValue call, bypassing setGraphic, so
    // the redraw has to be done here.
    const CAtrType *atr = ObjAtr(m_pSym, CDiagRel::AtrLayTempl);
    if (atr
        && m_pSym->SetAtrValue(CObj::SetUndo, doc, atr,
                               Variant::fromLong(dialog.m_pResult->m_id))) {
        if (SymbolView *view = symbolView())
            view->redrawSymbol(m_pSym);
    }
    UpdateData(false);
}

void CPropPageGra::OnChangeShape()
{
    if (!writable())
        return;
    auto *diagram = dynamic_cast<CDiagObj *>(m_pSym->m_pDiagram.get());
    CDlgSelShape dialog(this);
    dialog.m_pType = dynamic_cast<CDiagRelType *>(m_pSym->type());
    dialog.m_pDrawTech = diagram ? diagram->drawTech() : nullptr;
    // The effective shape is preset, so a symbol without its own shape starts from the one it is
    // drawn with.
    dialog.m_pPreset = m_pSym->effectiveShape();
    if (dialog.DoModal() != QDialog::Accepted || !dialog.m_pResult)
        return;
    // The result can be of either shape class, and each has its own id member. If neither cast
    // fits, 0 is stored.
    int32_t chosen = 0;
    if (const auto *rect = dynamic_cast<const CSymRect *>(dialog.m_pResult))
        chosen = rect->m_id;
    else if (const auto *line = dynamic_cast<const CSymLine *>(dialog.m_pResult))
        chosen = line->m_id;
    // setGraphic has already redrawn the symbol in its diagram; the document's views are told as
    // well, and only after a real change.
    if (setGraphic(CDiagRel::AtrShape, Variant::fromLong(chosen)))
        m_view->projDoc()->UpdateViews(m_view, 0, m_pSym);
    UpdateData(false);
}

void CPropPageGra::OnSetDefaults()
{
    if (!writable())
        return;
    CDlgSetDefaults dialog(this);
    dialog.m_pSymbol = m_pSym;
    if (dialog.DoModal() != QDialog::Accepted || !dialog.changed())
        return;
    // Goes through the selection call with just this symbol. The controls are reloaded only if
    // something was reset.
    if (CDiagRel::ResetGraphicAtrsOfSelection(m_view->projDoc(), {m_pSym}, dialog.m_result,
                                              symbolView()))
        UpdateData(false);
}
