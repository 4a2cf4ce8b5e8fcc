/*
 * Lays out the controls for a table's properties and carries their texts between the selected
 * TABLE element and the fields. On load, Read fills m_shown and its values go into the controls.
 * On commit, write hands one field's text to Write, together with what the page had shown, so that
 * unchanged text can be recognised. The same m_shown supplies the colours for the samples painted
 * beside the colour buttons.
 */
#include "HtmlTablePage.h"
#include "HtmlStringIds.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlColorUnits.h"
#include "HtmlPageControls.h"

#include <CDiagDropSource.h>

#include <DlgItem.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr unsigned IdsTableProperties = 8248;

using namespace HtmlTablePageFields;

} // namespace

HtmlTablePage::HtmlTablePage(QWidget *parent)
    : HtmlPalettePage(IDD, parent), m_dropSource(new CDiagDropSource(this))
{
    using namespace HtmlPageControls;
    auto *grid = new QGridLayout(this);
    const auto label = [this, grid](const char *text, int row, int column) {
        grid->addWidget(new QLabel(QString::fromLatin1(text), this), row, column);
    };
    const auto edit = [this, grid](int id, bool digits, int row, int column, int span = 1) {
        QLineEdit *field = lineEdit(this, id, digits);
        addField(field);
        grid->addWidget(field, row, column, 1, span);
        return field;
    };
    // An empty list of entries marks a unit box, which FillUnitCombo fills; the alignment box
    // brings its own entries.
    const auto choice = [this, grid](int id, const QStringList &entries, int row, int column) {
        QComboBox *field = list(this, id, entries, false);
        FillUnitCombo(entries.isEmpty() ? field : nullptr);
        addField(field);
        grid->addWidget(field, row, column);
    };
    label("Columns", 0, 0);
    // Columns and rows are for display only: Write has no case for them and would return false.
    edit(Cols, true, 0, 1)->setReadOnly(true);
    label("Rows", 0, 2);
    edit(Rows, true, 0, 3)->setReadOnly(true);
    label("Border", 1, 0);
    edit(Border, true, 1, 1);
    label("Border color", 1, 2);
    edit(BorderColor, false, 1, 3);
    grid->addWidget(colorButton(this, IdSetBorderColor, BorderColor), 1, 4);
    label("Background Color", 2, 2);
    edit(BgColor, false, 2, 3);
    grid->addWidget(colorButton(this, IdSetBgColor, BgColor), 2, 4);
    label("Width", 3, 0);
    edit(Width, true, 3, 1);
    choice(WidthUnit, {}, 3, 2);
    label("Height", 4, 0);
    edit(Height, true, 4, 1);
    choice(HeightUnit, {}, 4, 2);
    label("Cell Spacing", 5, 0);
    edit(CellSpacing, true, 5, 1);
    label("Cell Padding", 5, 2);
    edit(CellPadding, true, 5, 3);
    label("Table Align", 6, 0);
    choice(Align,
           {tableText(HtmlStringId::Default, "default"), QStringLiteral("left"),
            QStringLiteral("center"), QStringLiteral("right")},
           6, 1);
    label("Background Image", 7, 0);
    edit(Background, false, 7, 1, 3);
    grid->addWidget(browseButton(this, IdBrowseBackground, Background), 7, 4);
    grid->addWidget(dragButton(this, IdDragBackground, Background, m_dropSource), 7, 5);
}

QString HtmlTablePage::caption() const
{
    return captionText(IdsTableProperties, "Table properties");
}

void HtmlTablePage::load(const HtmlElement &element)
{
    const bool isTable = element.tagName() == QLatin1String("TABLE");
    // For an element that is not a TABLE, Read gets null and returns an empty text for each field,
    // so nothing from the previous table stays on the page.
    m_shown = Read(isTable ? element.node() : nullptr);
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it)
        setLoaded(GetDlgItem(this, it.key()), it.value());
    update(); // the colour samples
}

bool HtmlTablePage::write(QWidget *field, const QString &value, QString *)
{
    HtmlElement table = element();
    // With no TABLE to write to, the tree is left alone and the result is still true. The result
    // is true as well when Write finds nothing to change.
    if (table.tagName() != QLatin1String("TABLE"))
        return true;
    const int id = GetDlgItemId(field);
    // What the page showed, as the field compares it.
    Values loaded = m_shown;
    // Only the committed field's entry is replaced, in a copy. Write then compares the new text
    // with what this control reports as loaded, which need not be spelled as in m_shown.
    loaded[id] = loadedValue(field);
    // Write runs inside change, with the table's node as the scope of the edit; its bool tells
    // whether the tree was altered.
    change(table.node(), [&] { return Write(table.node(), id, value, loaded); });
    return true;
}

void HtmlTablePage::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the samples end up on top. They show the colours last
    // loaded, not a text still being typed.
    HtmlPalettePage::paintEvent(event);
    HtmlPageControls::paintColorSamples(
        this, {{IdSetBorderColor, BorderColor}, {IdSetBgColor, BgColor}}, m_shown);
}
