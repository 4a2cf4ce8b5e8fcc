/*
 * Builds a tool bar of three combo boxes and reports the user's picks through one signal that
 * carries the command id and the chosen text. The constructor makes the boxes with addCombo, fills
 * in the font names and sizes, and leaves the style box empty. comboFor leads from a command id
 * back to its box, or to null for an id it doesn't know.
 */
#include "CComboToolBar.h"

#include <QComboBox>
#include <QFontDatabase>

CComboToolBar::CComboToolBar(const QString &title, QWidget *parent) : QToolBar(title, parent)
{
    m_style = addCombo(CmdStyle, 80, true);
    m_fontName = addCombo(CmdFontName, 150, true);
    m_fontSize = addCombo(CmdFontSize, 50, false);

    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    m_fontName->addItems(families);
    for (int size : fontSizes())
        m_fontSize->addItem(QString::number(size));
    // Adding to an empty box makes its first entry current; -1 undoes that, so nothing looks
    // chosen at the start.
    for (QComboBox *combo : {m_style, m_fontName, m_fontSize})
        combo->setCurrentIndex(-1);
}

QList<int> CComboToolBar::fontSizes()
{
    return {8, 9, 10, 11, 12, 14, 18, 24, 36};
}

QComboBox *CComboToolBar::comboFor(int commandId) const
{
    switch (commandId) {
    case CmdStyle:
        return m_style;
    case CmdFontName:
        return m_fontName;
    case CmdFontSize:
        return m_fontSize;
    default:
        return nullptr;
    }
}

QComboBox *CComboToolBar::addCombo(int commandId, int width, bool editable)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(QString::number(commandId));
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    if (commandId == CmdStyle) {
        // Its entries come later, from the HTML editor: it grows to show
        // the longest whole.
        combo->setMinimumWidth(width);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    } else {
        combo->setFixedWidth(width);
    }
    combo->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // activated fires on a user's pick only, so setting a box from code emits no comboChosen.
    connect(combo, &QComboBox::activated, this, [this, combo, commandId](int index) {
        Q_EMIT comboChosen(commandId, combo->itemText(index));
    });
    addWidget(combo);
    return combo;
}
