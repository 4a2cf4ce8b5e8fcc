/*
 * Shows one check box per editor display setting and stores each as "1" or "0". The constructor
 * builds the boxes from Options and records them in m_options, which OnInitDialog and OnOK then
 * walk to load and save. A second table, Layout, gives the order on screen, so the order of
 * storage and the order of display can differ.
 */
#include "CDlgEditorOptions.h"

#include "HtmlGlyphs.h"

#include <Settings.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Ties a check box to the setting it stands for. The key doubles as the glyph's key, which
// drawable looks up.
struct OptionText
{
    int controlId;
    const char *key;
    const char *text;
};

// In the order of the settings; the zero-border option comes last.
const OptionText Options[] = {
    {1002, "A", "Anchor <A>"},
    {1003, "BR", "Line Break <BR>"},
    {1008, "COMMENT", "Comment <COMMENT>"},
    {1010, "H1", "Heading1 begin <H1>"},
    {1011, "H2", "Heading2 begin <H2>"},
    {1012, "H3", "Heading3 begin <H3>"},
    {1013, "H4", "Heading4 begin <H4>"},
    {1014, "H5", "Heading5 begin <H5>"},
    {1015, "H6", "Heading6 begin <H6>"},
    {1004, "P", "Paragraph Begin <P>"},
    {1005, "/P", "Paragraph End </P>"},
    {1007, "SCRIPT", "Script <SCRIPT>"},
    {1009, "STYLE", "Style <STYLE>"},
    {1006, "TABLE", "Table <TABLE>"},
    {1016, "MAP", "Map (of Image) <MAP>"},
    {1018, "zun:atr", "Kalvenorium Atr begin <ATR>"},
    {1019, "/zun:atr", "Kalvenorium Atr end </ATR>"},
    {CDlgEditorOptions::IdZeroBorder, HtmlGlyphs::ShowZeroBorderKey,
     "Show border around elements with zero border"},
};

// The boxes as the dialog lays them out.
const int Layout[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009,
                      1010, 1011, 1012, 1013, 1014, 1015, 1016, 1018, 1019};

// Whether the editor can show the glyph of that key (the zero-border
// option is no glyph).
bool drawable(const char *key)
{
    // A glyph that is listed but has no selector cannot be drawn. A key that is not listed at all
    // counts as drawable, which keeps the zero-border box enabled.
    for (const HtmlGlyphs::Glyph &glyph : HtmlGlyphs::Glyphs()) {
        if (qstrcmp(glyph.key, key) == 0)
            return glyph.selector != nullptr;
    }
    return true;
}

} // namespace

CDlgEditorOptions::CDlgEditorOptions(QWidget *parent) : CDlgGen(IDD, parent)
{
    setWindowTitle(QStringLiteral("Editor Options"));
    for (const OptionText &option : Options) {
        auto *box = new QCheckBox(QString::fromLatin1(option.text), this);
        box->setObjectName(QString::number(option.controlId));
        const char *section =
            option.controlId == IdZeroBorder ? HtmlGlyphs::SettingsSection : HtmlGlyphs::Section;
        // Only the pointers are stored, so the section and key strings must outlive the dialog;
        // the texts in Options are literals and do.
        m_options.append({option.controlId, section, option.key, box});
        if (!drawable(option.key)) {
            box->setEnabled(false);
            box->setToolTip(QStringLiteral(
                "The editor cannot show a glyph here: a line break and a comment hold no "
                "content a label could be put into."));
        }
    }
    auto *layout = new QVBoxLayout(this);
    // An id in Layout needs an entry in Options, because box returns null for an unknown one. Both
    // tables hold the same 18 ids, and 1017 is in neither.
    for (int id : Layout) {
        if (id == 1002)
            layout->addWidget(new QLabel(QStringLiteral("Show glyphs for:"), this));
        layout->addWidget(box(id));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgEditorOptions::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QCheckBox *CDlgEditorOptions::box(int controlId) const
{
    for (const Option &option : m_options) {
        if (option.controlId == controlId)
            return option.box;
    }
    return nullptr;
}

bool CDlgEditorOptions::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    // A setting never written is on, and is written so at once.
    for (const Option &option : m_options) {
        const QString section = QString::fromLatin1(option.section);
        const QString key = QString::fromLatin1(option.key);
        const QString value = Settings::GetProfileString(section, key);
        if (value.isEmpty())
            Settings::WriteProfileString(section, key, QStringLiteral("1"));
        // Only "0" clears the box. A setting that was empty is still empty in this local copy, so
        // it shows as checked, in line with the "1" just written.
        option.box->setChecked(value != QLatin1String("0"));
    }
    return true;
}

// Writes the disabled boxes too. They keep the state loaded at the start, so a stored "0" stays
// "0".
void CDlgEditorOptions::OnOK()
{
    for (const Option &option : m_options)
        Settings::WriteProfileString(
            QString::fromLatin1(option.section), QString::fromLatin1(option.key),
            option.box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    accept();
}
