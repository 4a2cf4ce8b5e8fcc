#pragma once

#include <CDlgGen.h>

#include <QList>

class QCheckBox;

// "Editor Options": which glyphs of otherwise invisible tags the editor
// shows, and whether tables without a border get a dotted outline. It reads
// and writes the settings only; whoever opens it applies them on OK.
class CDlgEditorOptions : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 215,
        IdZeroBorder = 1001
    };

    explicit CDlgEditorOptions(QWidget *parent = nullptr);

    // The box of a control id (1001 to 1019), null when there is none.
    QCheckBox *box(int controlId) const;

    void OnOK();

protected:
    bool OnInitDialog() override;

private:
    struct Option
    {
        int controlId;
        const char *section;
        const char *key;
        QCheckBox *box;
    };
    QList<Option> m_options; // in the order the settings are read and written
};
