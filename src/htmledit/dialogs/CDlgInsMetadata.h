#pragma once

#include <AttrList.h>
#include <CDlgGen.h>

class CDictObjType;
class CHtmlEditViewZun2;
class QComboBox;

// "Insert Kalvenorium Metadata (tags)": in a page template (a page of no
// site) an empty own element for a value that the site's export fills for
// each object later, or a fixed text, with a link kind. The page's file name
// ("d_" + type code ...) says which type's values are offered.
class CDlgInsMetadata : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1548,
        IdAttribute = 1347,
        IdLink = 1402
    };

    CDlgInsMetadata(CHtmlEditViewZun2 &view, QWidget *parent = nullptr);

    void OnOK();

protected:
    bool OnInitDialog() override;

private:
    CHtmlEditViewZun2 &m_view;
    CDictObjType *m_type = nullptr;
    AttrList m_fields;
    QComboBox *m_attribute;
    QComboBox *m_link;
};
