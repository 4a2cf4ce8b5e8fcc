/*
 * Shows and edits the link, class, cell and row properties around the caret or selected text. On
 * load, the view's selection is turned into a Shown, which fills the fields, decides which groups
 * are visible and marks the labels of values that come from the row. On commit, the selection is
 * fetched again and passed to Write along with the texts that were shown. Both paths go through
 * selectionHere, so the page acts only while the editor's active document is its own. The class
 * list is filled separately, when the page moves to another document.
 */
#include "HtmlTextPage.h"
#include "HtmlStringIds.h"

#include "CDlgCopyHtmlProps.h"
#include "CHtmlEditViewZun2.h"
#include "HtmlEditSelection.h"
#include "HtmlColorUnits.h"
#include "HtmlPageControls.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"

#include <HtmlText.h>

#include <CDiagDropSource.h>

#include <DlgItem.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {

constexpr unsigned IdsTextProperties = 8249;

using namespace HtmlTextPageFields;

// Labels whose text says where the value shown comes from.
struct RowLabel
{
    int id;
    int field;
    const char *text;
};
// These four fields can take their value from the row when the cell has none; load then adds "
// (r)" to the label. The ids match those given to the labels in the constructor.
const RowLabel rowLabels[] = {
    {1314, AlignHorz, "Align Horz"},
    {1315, AlignVert, "Vert"},
    {1316, BorderColor, "Border color"},
    {1317, BgColor, "Background color"},
};

// The class names a page's style sheets define: its STYLE elements and the
// style sheet files it links.
QStringList classNamesOf(const HtmlDocument &doc, const QString &folder)
{
    QString sheets;
    for (const HtmlElement &style : doc.tags(QStringLiteral("style")))
        sheets += style.innerHtml();
    for (const HtmlElement &link : doc.tags(QStringLiteral("link"))) {
        if (link.attribute(QStringLiteral("rel"))
                .compare(QLatin1String("stylesheet"), Qt::CaseInsensitive)
            != 0)
            continue;
        // The address is used as a file path, so encoded blanks are decoded first. A relative path
        // is resolved against the document's folder.
        QString href = link.attribute(QStringLiteral("href"));
        UrlDecodeSpaces(href);
        QFile file(QDir(folder).filePath(href));
        // Sheets of 1 MB or more are skipped, and so is a file that cannot be opened; the class
        // list is then built from the remaining sheets.
        if (file.size() < 1024 * 1024 && file.open(QIODevice::ReadOnly))
            sheets += QString::fromUtf8(file.readAll());
    }
    QStringList names;
    // Finds a dot followed by a name, with no parsing of the rules. A letter or underscore must
    // start the name, after an optional hyphen, so ".5em" does not yield a class.
    static const QRegularExpression selector(QStringLiteral("\\.(-?[_a-zA-Z][_a-zA-Z0-9-]*)"));
    for (const QRegularExpressionMatch &match : selector.globalMatch(sheets)) {
        // A class used in several rules is listed once, in the order of first appearance.
        if (!names.contains(match.captured(1)))
            names.append(match.captured(1));
    }
    return names;
}

} // namespace

HtmlTextPage::HtmlTextPage(QWidget *parent)
    : HtmlPalettePage(IDD, parent), m_dropSource(new CDiagDropSource(this))
{
    using namespace HtmlPageControls;
    auto *grid = new QGridLayout(this);
    const auto label = [this, grid](int id, const char *text, int row, int column) {
        auto *shown = new QLabel(QString::fromLatin1(text), this);
        // Id 0 marks a label that is not looked up later; the others need an id so that
        // EnableFields or load can find them.
        if (id)
            SetDlgItemId(shown, id);
        grid->addWidget(shown, row, column);
    };
    const auto edit = [this, grid](int id, bool digits, int row, int column, int span = 1) {
        QLineEdit *field = lineEdit(this, id, digits);
        addField(field);
        grid->addWidget(field, row, column, 1, span);
    };
    const auto choice = [this, grid](int id, const QStringList &entries, bool editable, int row,
                                     int column) {
        QComboBox *field = list(this, id, entries, editable);
        // Only a fixed list without entries is a unit box. The class box is empty too, but it is
        // editable and gets its entries from InitComboos.
        FillUnitCombo(entries.isEmpty() && !editable ? field : nullptr);
        addField(field);
        grid->addWidget(field, row, column);
    };
    const QString byDefault = tableText(HtmlStringId::Default, "default");

    label(0, "A-Name", 0, 0);
    edit(AName, false, 0, 1);
    label(1328, "CSS Style", 0, 2);
    choice(CssStyle, {}, true, 0, 3);
    label(IdCssFrom, "CSS From", 0, 4);

    label(1326, "Link", 1, 0);
    edit(Link, false, 1, 1);
    // At a caret with nothing in the field there is nothing to link.
    const auto linkDragAllowed = [this] {
        HtmlEditSelection selection;
        return !GetDlgItemText(this, Link).isEmpty()
               || (selectionHere(&selection) && !selection.isCollapsed());
    };
    grid->addWidget(dragButton(this, IdDragLink, Link, m_dropSource, linkDragAllowed), 1, 2);
    label(1327, "Target", 1, 3);
    choice(Target,
           {byDefault, QStringLiteral("_blank"), QStringLiteral("_parent"), QStringLiteral("_self"),
            QStringLiteral("_top")},
           true, 1, 4);
    grid->addWidget(browseButton(this, IdBrowseLink, Link), 1, 5);

    label(IdWidthLabel, "Width", 2, 0);
    edit(Width, true, 2, 1);
    choice(WidthUnit, {}, false, 2, 2);
    label(1314, "Align Horz", 2, 3);
    choice(AlignHorz,
           {byDefault, QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")},
           false, 2, 4);
    label(1316, "Border color", 2, 5);
    edit(BorderColor, false, 2, 6);
    grid->addWidget(colorButton(this, IdSetBorderColor, BorderColor), 2, 7);

    label(1313, "Height", 3, 0);
    edit(Height, true, 3, 1);
    choice(HeightUnit, {}, false, 3, 2);
    label(1315, "Vert", 3, 3);
    choice(AlignVert,
           {byDefault, QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("bottom"),
            QStringLiteral("baseline")},
           false, 3, 4);
    label(1317, "Background color", 3, 5);
    edit(BgColor, false, 3, 6);
    grid->addWidget(colorButton(this, IdSetBgColor, BgColor), 3, 7);

    QPushButton *copyTo = MakeDlgButton(QStringLiteral("&Copy to..."), IdCopyTo, this);
    connect(copyTo, &QPushButton::clicked, this, &HtmlTextPage::OnCopyTo);
    grid->addWidget(copyTo, 4, 0);
    label(1318, "Background Image", 4, 1);
    edit(BgImage, false, 4, 2, 3);
    grid->addWidget(dragButton(this, IdDragBgImage, BgImage, m_dropSource), 4, 5);
    grid->addWidget(browseButton(this, IdBrowseBgImage, BgImage), 4, 6);
    // Until the first load there is no selection to describe, so the link, row and cell groups
    // start hidden. The anchor name and the class stay visible.
    EnableFields(true, false, false);
}

QString HtmlTextPage::caption() const
{
    return captionText(IdsTextProperties, "Text properties");
}

// Succeeds only when the editor has loaded, the page has a sub-document and the active document is
// the page's own. On failure the caller's selection is left untouched, so the result must be
// checked before using it. Without the path comparison, positions from one document could be
// applied to another's tree.
bool HtmlTextPage::selectionHere(HtmlEditSelection *selection) const
{
    CHtmlEditViewZun2 *editor = view();
    if (!editor || editor->loadFailed() || !subDocument()
        || editor->activeDocumentPath() != documentPath())
        return false;
    *selection = editor->selection();
    return true;
}

void HtmlTextPage::InitComboos()
{
    auto *box = GetDlgItemAs<QComboBox>(this, CssStyle);
    HtmlSubDoc *sub = subDocument();
    // Remembers which document the list belongs to, so that load can tell when it needs refilling.
    // Without a sub-document the path is empty.
    m_classesOf = sub ? sub->path : QString();
    // Clearing the box also loses the text in its edit field, so the text is saved here and put
    // back after the refill.
    const QString text = box->currentText();
    box->clear();
    if (sub)
        box->addItems(classNamesOf(*sub->tree, QFileInfo(sub->path).path()));
    box->setEditText(text);
}

void HtmlTextPage::EnableFields(bool hideLink, bool inRow, bool inCell)
{
    // An id without a control on the page is passed over.
    const auto showIds = [this](std::initializer_list<int> ids, bool shown) {
        for (const int id : ids) {
            if (QWidget *control = GetDlgItem(this, id))
                control->setVisible(shown);
        }
    };
    // The anchor name is not in this group: it stays available at a caret, where a name can create
    // a new anchor.
    showIds({1326, Link, IdDragLink, IdBrowseLink, 1327, Target}, !hideLink);
    // Copying and the alignment and colour fields work on a row alone; sizes and the background
    // picture need a cell.
    showIds({IdCopyTo}, inRow || inCell);
    showIds({IdWidthLabel, Width, WidthUnit, 1313, Height, HeightUnit}, inCell);
    showIds({1314, AlignHorz, 1315, AlignVert, 1316, BorderColor, IdSetBorderColor, 1317, BgColor,
             IdSetBgColor},
            inRow || inCell);
    showIds({1318, BgImage, IdDragBgImage, IdBrowseBgImage}, inCell);
}

void HtmlTextPage::load(const HtmlElement &)
{
    HtmlEditSelection selection;
    HtmlSubDoc *sub = subDocument();
    // Without a usable selection the page shows Nothing(), whose empty texts clear the fields
    // below.
    m_shown = sub && selectionHere(&selection) ? Read(*sub->tree, selection) : Nothing();
    // Filling the class list reads the linked style sheet files, so it happens only when the
    // document's path differs, not at each move of the caret.
    if (sub && sub->path != m_classesOf)
        InitComboos();
    if (auto *from = GetDlgItemAs<QLabel>(this, IdCssFrom))
        from->setText(m_shown.cssFrom.isEmpty() ? QString()
                                                : QStringLiteral("Tag: ") + m_shown.cssFrom);
    EnableFields(m_shown.hideLink, m_shown.inRow, m_shown.inCell);
    // The label is rebuilt from its plain text each time, so an earlier " (r)" disappears once the
    // cell has a value of its own.
    for (const RowLabel &row : rowLabels) {
        if (auto *shown = GetDlgItemAs<QLabel>(this, row.id))
            shown->setText(
                QString::fromLatin1(row.text)
                + (m_shown.fromRow.contains(row.field) ? QStringLiteral(" (r)") : QString()));
    }
    for (auto it = m_shown.values.cbegin(); it != m_shown.values.cend(); ++it)
        setLoaded(GetDlgItem(this, it.key()), it.value());
    update(); // the colour samples
}

bool HtmlTextPage::write(QWidget *field, const QString &value, QString *)
{
    HtmlEditSelection selection;
    HtmlSubDoc *sub = subDocument();
    // Nothing can be written without a selection in this document, so the commit ends here with
    // true and the tree unchanged.
    if (!sub || !selectionHere(&selection))
        return true;
    const int id = GetDlgItemId(field);
    Shown loaded = m_shown;
    // Only this field's text is replaced in the copy, so that Write compares with what the control
    // itself reports as loaded.
    loaded.values[id] = loadedValue(field);
    HtmlDocument &doc = *sub->tree;
    _xmlNode *scope = ScopeOf(doc, selection, id);
    // The id is taken before the change, while the scope is known to be in the tree. It is needed
    // afterwards, when the element shown may be gone.
    const uint64_t scopeId = HtmlSurfaceIds::idOf(scope);
    change(scope, [&] { return Write(doc, selection, id, value, loaded); });
    // A link taken away may have been the element shown: the page shows
    // what held it.
    if (element().isNull())
        retarget(scopeId);
    return true;
}

void HtmlTextPage::OnCopyTo()
{
    CHtmlEditViewZun2 *editor = view();
    // A field still being edited is committed first, so that the dialog works on the values the
    // user sees. If that commit fails, the dialog does not open.
    if (!editor || editor->loadFailed() || !CommitActiveEditor())
        return;
    CDlgCopyHtmlProps dialog(editor, m_shown.inCell, window());
    dialog.DoModal();
    UpdateData(false);
}

void HtmlTextPage::paintEvent(QPaintEvent *event)
{
    HtmlPalettePage::paintEvent(event);
    // Outside a table the colour buttons are hidden, so there is nothing to paint samples beside.
    if (!m_shown.inRow && !m_shown.inCell)
        return;
    HtmlPageControls::paintColorSamples(
        this, {{IdSetBorderColor, BorderColor}, {IdSetBgColor, BgColor}}, m_shown.values);
}
