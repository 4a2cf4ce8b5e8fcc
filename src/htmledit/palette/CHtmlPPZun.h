#pragma once

#include "HtmlPalettePage.h"

class CObjType;
class QComboBox;
class QLineEdit;
class QPushButton;

// The palette's page for the program's own element (zun:atr) around the
// selection: which object it belongs to, which of its values it shows,
// whether that is a link, the object's ids, the anchor name and the kind of
// description. Each change rewrites the element's attributes and, for an
// object the project knows, the element's content from the model, as one
// undo step.
class CHtmlPPZun : public HtmlPalettePage
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1549,
        IdObject = 1366,
        IdDelete = 1367,
        IdExtIdNum = 1370,
        IdExtIdStr = 1371,
        IdSynchronize = 1372,
        IdObjName = 1373,
        IdAnchorName = 1375,
        IdLink = 1402,
        IdAttribute = 1403,
        IdTextType = 1404
    };
    explicit CHtmlPPZun(QWidget *parent = nullptr);

    QString caption() const override;

    // Deletes the element with its content, when the user agrees.
    void OnDelete();
    // Selects the element's object in the project's other views.
    void OnSynchronize();

protected:
    void load(const HtmlElement &element) override;
    bool write(QWidget *field, const QString &value, QString *errorMessage) override;

private:
    void fillAttributes(const CObjType *type, const HtmlElement &element, const QString &atrType);
    void showFields();

    QComboBox *m_attribute;
    QComboBox *m_link;
    QLineEdit *m_extIdNum;
    QLineEdit *m_extIdStr;
    QLineEdit *m_anchorName;
    QComboBox *m_textType;
    QLineEdit *m_object;
    QLineEdit *m_objName;
    QList<QWidget *> m_siteOnly; // fields and their labels shown only for a site's page
    QString m_strAtrType;        // as last loaded
    int m_nLinkMode = 0;         // as last loaded
};
