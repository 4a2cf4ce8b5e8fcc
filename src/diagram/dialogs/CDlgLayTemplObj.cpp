/*
 * Edits one text line of a layout template through a private copy. The constructor clones the line
 * and builds the widgets, and OnInitDialog loads the clone into them. A new data source or colour
 * goes into the clone at once, while the other fields are read only in accept. accept then
 * compares the clone with the caller's line and writes it back, so Cancel leaves that line as it
 * was.
 */
#include "CDlgLayTemplObj.h"

#include "ChooseColour.h"

#include "CAtrType.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CObjType.h"

#include "DlgItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

// The data sources offered, by combo index.
constexpr std::array<int32_t, 4> Sources{CLayTemplObj::SourceOwn, CLayTemplObj::SourceOneStep,
                                         CLayTemplObj::SourceTwoSteps,
                                         CLayTemplObj::SourceIntermediate};

} // namespace

// Line and template are kept as references, so both must outlive the dialog. The clone made here
// belongs to m_copy and is freed with the dialog.
CDlgLayTemplObj::CDlgLayTemplObj(CLayTemplObj &line, const CLayTempl &templ, QWidget *parent)
    : CDlgGen(TemplateId, parent),
      m_line(line),
      m_templ(templ),
      m_copy(line.CopyTo()),
      m_number(new QLineEdit(this)),
      m_face(new QLineEdit(this)),
      m_size(new QLineEdit(this)),
      m_position(new QComboBox(this)),
      m_source(new QComboBox(this)),
      m_attribute(new QComboBox(this)),
      m_bold(new QCheckBox(QStringLiteral("Bold?"), this)),
      m_italic(new QCheckBox(QStringLiteral("Italic?"), this)),
      m_underline(new QCheckBox(QStringLiteral("Underline?"), this)),
      m_swatch(new QLabel(this))
{
    setWindowTitle(QStringLiteral("LTO"));
    SetDlgItemId(m_number, IdNumber);
    SetDlgItemId(m_bold, IdBold);
    SetDlgItemId(m_italic, IdItalic);
    SetDlgItemId(m_underline, IdUnderline);
    m_number->setReadOnly(true);
    m_swatch->setFixedSize(24, 16);
    auto *colour = new QPushButton(QStringLiteral("Set..."), this);
    SetDlgItemId(colour, IdColour);
    // The combo index is the position minus one, and both OnInitDialog and accept count on that.
    for (int i = 1; i <= 9; ++i)
        m_position->addItem(QString::number(i));
    // These texts must stay in the order of Sources, because the combo index is used directly as
    // an index into that array.
    m_source->addItems({QStringLiteral("Object itself"), QStringLiteral("Step 1: via relation"),
                        QStringLiteral("Step 2: via relation"),
                        QStringLiteral("Intermediate object")});

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Parent object"), new QLabel(templ.m_name, this));
    form->addRow(QStringLiteral("Sequence"), m_number);
    form->addRow(QStringLiteral("Text position"), m_position);
    form->addRow(QStringLiteral("Data source"), m_source);
    form->addRow(QStringLiteral("Attribute to display"), m_attribute);
    form->addRow(QStringLiteral("Font name"), m_face);
    form->addRow(QStringLiteral("Size"), m_size);
    form->addRow(m_bold);
    form->addRow(m_italic);
    form->addRow(m_underline);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(m_swatch);
    colourRow->addWidget(colour);
    form->addRow(QStringLiteral("Font Color"), colourRow);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgLayTemplObj::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgLayTemplObj::reject);
    // ChooseColour changes the clone only when the user confirms, so the swatch is repainted only
    // then.
    connect(colour, &QPushButton::clicked, this, [this] {
        if (ChooseColour(this, &m_copy->m_crTxt))
            PaintSwatch(m_swatch, m_copy->m_crTxt);
    });
}

// Defined here and not in the header, where CLayTemplObj is only declared: the unique_ptr needs
// the full type to delete the clone.
CDlgLayTemplObj::~CDlgLayTemplObj() = default;

bool CDlgLayTemplObj::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    m_number->setText(QString::number(m_copy->m_seqNrLto));
    // Position 7 selects index 6. A stored value outside 1 to 9, such as 0 or 12, shows the first
    // entry, and OK then saves it as 1.
    m_position->setCurrentIndex(
        m_copy->m_position >= 1 && m_copy->m_position <= 9 ? m_copy->m_position - 1 : 0);
    // A source value that is not in Sources is shown as the first entry, the object itself.
    const auto source = std::find(Sources.begin(), Sources.end(), m_copy->m_type);
    m_source->setCurrentIndex(source != Sources.end() ? int(source - Sources.begin()) : 0);
    m_face->setText(m_copy->m_txtFont.faceName());
    m_size->setText(QString::number(m_copy->m_txtFont.height));
    // The check box knows two weights only: a stored 600 loads as not bold, and accept saves it as
    // 400.
    m_bold->setChecked(m_copy->m_txtFont.weight >= 700);
    m_italic->setChecked(m_copy->m_txtFont.italic != 0);
    m_underline->setChecked(m_copy->m_txtFont.underline != 0);
    PaintSwatch(m_swatch, m_copy->m_crTxt);
    fillAttributes();
    // Connected after the first setCurrentIndex, so loading the dialog does not fill the
    // attributes twice. The new source is stored first because fillAttributes asks the clone for
    // its object type. Qt reports -1 when a combo has no current item, hence the lower bound of 0.
    connect(m_source, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_copy->m_type = Sources[size_t(std::max(0, index))];
        fillAttributes();
    });
    return true;
}

// Rebuilds the attribute list for the object type that the clone refers to. "(Name)" comes first
// and stays selected unless the clone's stored attribute is found in that type; without a type it
// is the only entry.
void CDlgLayTemplObj::fillAttributes()
{
    m_attribute->clear();
    m_attribute->addItem(QStringLiteral("(Name)"), 0);
    const CObjType *type = m_copy->GetRefObj(m_templ);
    if (!type)
        return;
    for (const CAtrType *atr : type->m_atrTypes) {
        if (!atr)
            continue;
        m_attribute->addItem(atr->m_rowHead, atr->m_id);
        if (atr == m_copy->m_idAttr.get())
            m_attribute->setCurrentIndex(m_attribute->count() - 1);
    }
}

void CDlgLayTemplObj::accept()
{
    bool ok = false;
    // Checked before the clone is touched: an empty text, "abc", "0" or "-3" puts the focus on the
    // size field and keeps the dialog open.
    const int size = m_size->text().trimmed().toInt(&ok);
    if (!ok || size <= 0) {
        m_size->setFocus();
        return;
    }
    m_copy->m_position = m_position->currentIndex() + 1;
    m_copy->m_type = Sources[size_t(std::max(0, m_source->currentIndex()))];
    const CObjType *type = m_copy->GetRefObj(m_templ);
    CAtrType *chosen = nullptr;
    if (type) {
        // The combo holds ids, so the chosen one is turned back into a pointer among the
        // attributes of the source just stored. If no attribute has the id, chosen stays null and
        // the line is left without an attribute.
        for (CAtrType *atr : type->m_atrTypes) {
            if (atr && atr->m_id == m_attribute->currentData().toInt())
                chosen = atr;
        }
    }
    m_copy->m_idAttr.set(chosen);
    m_copy->m_txtFont.setFaceName(m_face->text().trimmed());
    m_copy->m_txtFont.height = size;
    m_copy->m_txtFont.weight = m_bold->isChecked() ? 700 : 400;
    m_copy->m_txtFont.italic = m_italic->isChecked() ? 1 : 0;
    m_copy->m_txtFont.underline = m_underline->isChecked() ? 1 : 0;
    // Must come before the copy back, since afterwards there would be no difference left to find.
    m_changed = !m_copy->IsEqual(m_line);
    // The sequence number is read-only in this dialog, so the line's own number is put back after
    // the copy.
    const int32_t number = m_line.m_seqNrLto;
    m_copy->CopyTo(m_line);
    m_line.m_seqNrLto = number;
    CDlgGen::accept();
}
