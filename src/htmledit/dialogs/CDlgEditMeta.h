#pragma once

#include <CDlgGen.h>

class QComboBox;
class QLabel;
class QLineEdit;

// "Edit Meta-tag": one META element's type (a name or an http-equiv), its
// value and its content. The two the program keeps itself cannot be given.
class CDlgEditMeta : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 218,
        IdContent = 1209,
        IdType = 1336,
        IdValue = 1337,
        IdValueLabel = 1338,
        IdContentLabel = 1339
    };
    enum : int {
        TypeName = 0,
        TypeHttpEquiv = 1
    };

    explicit CDlgEditMeta(QWidget *parent = nullptr);

    // Before the dialog runs: the values it opens with; afterwards what the
    // user gave.
    int m_nType = TypeName;
    QString m_strValue;
    QString m_strContent;

    void OnTypeChanged();
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    QComboBox *m_type;
    QComboBox *m_value;
    QLineEdit *m_content;
    QLabel *m_valueLabel;
    QLabel *m_contentLabel;
};
