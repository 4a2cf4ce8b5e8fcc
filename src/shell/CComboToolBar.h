#pragma once

#include <QToolBar>

class QComboBox;

// The text-styles tool bar: three combo boxes on tool bar places, for the
// HTML editor's paragraph style (filled by the editor), the font face (every
// installed family) and the font size.
class CComboToolBar : public QToolBar
{
    Q_OBJECT

public:
    enum : int {
        CmdStyle = 33273,
        CmdFontName = 33270,
        CmdFontSize = 33271
    };

    explicit CComboToolBar(const QString &title, QWidget *parent = nullptr);

    QComboBox *styleCombo() const { return m_style; }
    QComboBox *fontNameCombo() const { return m_fontName; }
    QComboBox *fontSizeCombo() const { return m_fontSize; }
    QComboBox *comboFor(int commandId) const;

    // The sizes offered, as "%d".
    static QList<int> fontSizes();

Q_SIGNALS:
    // A choice was made in the combo of the command; the text is the choice.
    void comboChosen(int commandId, const QString &text);

private:
    QComboBox *addCombo(int commandId, int width, bool editable);

    QComboBox *m_style;
    QComboBox *m_fontName;
    QComboBox *m_fontSize;
};
