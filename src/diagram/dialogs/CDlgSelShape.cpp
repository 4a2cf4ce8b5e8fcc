/*
 * Shows the shapes a symbol type may use as a list of pictures and returns the one picked. The
 * type decides between line styles and rectangles, and the technique in the combo box narrows the
 * choice. OnInitDialog fills the list once, and each change of technique fills it again. m_shapes
 * is rebuilt together with the list, row by row, so that accept can turn the selected row into a
 * shape.
 */
#include "CDlgSelShape.h"

#include "ShapePictures.h"

#include "CDiagRelLineType.h"
#include "CDiagRelType.h"
#include "CDrawTech.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "TypeDictionary.h"

#include "DlgItem.h"
#include "Prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Compares pointers, so only the very same object counts as listed, not an equal one.
template <class T>
bool listsType(const std::vector<T *> &list, const T *item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

CDlgSelShape::CDlgSelShape(QWidget *parent)
    : CDlgGen(TemplateId, parent),
      m_combo(new QComboBox(this)),
      m_list(new QListWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Select Shape"));
    SetDlgItemId(m_list, IdList);
    SetDlgItemId(m_combo, IdTechnique);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(32, 32));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    addHelpButton(m_buttons);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Drawing Technique"), this));
    row->addWidget(m_combo, 1);
    layout->addLayout(row);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CDlgSelShape::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CDlgSelShape::reject);
    // A double click counts as OK only while the current item is also selected, which spares the
    // user the message in accept.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_list->currentItem() && m_list->currentItem()->isSelected())
            accept();
    });
}

// A null type counts as no line type, so fill then looks through the rectangles.
bool CDlgSelShape::isLineType() const
{
    return m_pType && m_pType->isKindOf(CDiagRelLineType::staticClass());
}

bool CDlgSelShape::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    m_combo->addItem(QStringLiteral("All Drawing Techniques"), 0);
    for (const auto &tech : TypeDictionary::current().DrawTechList) {
        m_combo->addItem(tech->m_description + QStringLiteral(" - ") + tech->m_name, tech->m_id);
        // Done before the signal is connected, so choosing the start technique does not fill the
        // list a second time. With no match the first entry, all techniques, stays current.
        if (tech.get() == m_pDrawTech)
            m_combo->setCurrentIndex(m_combo->count() - 1);
    }
    // The result holds the preset from here on, also after Cancel; only accept replaces it.
    m_pResult = m_pPreset;
    fill();
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        m_pDrawTech = FindDrawTechById(m_combo->currentData().toInt());
        fill();
    });
    return true;
}

void CDlgSelShape::fill()
{
    m_list->clear();
    m_shapes.clear();
    const TypeDictionary &dict = TypeDictionary::current();
    // Adds a shape to m_shapes and to the list in one step, which keeps their indexes equal. The
    // preset is selected again on every fill that still offers it; if the filter drops it, nothing
    // is selected and OK asks for a shape.
    auto add = [this](SerialObject *shape, const QString &name, const QImage &picture) {
        m_shapes.push_back(shape);
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(picture)), name, m_list);
        if (shape == m_pPreset) {
            m_list->setCurrentItem(item);
            item->setSelected(true);
        }
    };
    if (isLineType()) {
        for (const auto &sym : dict.SymLineList) {
            // T is named because m_pType points to a derived class, and the compiler could not
            // deduce one T from both arguments.
            if (!listsType<CObjType>(sym->m_elementTypes, m_pType))
                continue;
            // A null technique turns this filter off; the test of the symbol type above still
            // applies.
            if (m_pDrawTech && !listsType(m_pDrawTech->m_symLines, sym.get()))
                continue;
            add(sym.get(), sym->m_name, ShapePictures::Picture(nullptr, sym.get()));
        }
        return;
    }
    // The same two tests for rectangles. Picture takes the rectangle first and the line second,
    // with null for the one that is not meant.
    for (const auto &sym : dict.SymRectList) {
        if (!listsType<CObjType>(sym->m_elementTypes, m_pType))
            continue;
        if (m_pDrawTech && !listsType(m_pDrawTech->m_symRects, sym.get()))
            continue;
        add(sym.get(), sym->m_name, ShapePictures::Picture(sym.get(), nullptr));
    }
}

void CDlgSelShape::accept()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        Prompt::current().messageBox(QStringLiteral("Select a shape first!"),
                                     MsgBox::Ok | MsgBox::IconWarning, 0);
        return;
    }
    m_pResult = m_shapes[size_t(m_list->row(selected.front()))];
    CDlgGen::accept();
}
