#pragma once

#include "HtmlModelCommands.h"

#include <AttrList.h>
#include <CDlgGen.h>

#include <QList>

class CDictObj;
class CHtmlEditViewZun2;
class CProjDoc;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;

// "Insert Object-data": puts data of model objects into the page at the
// selection: a diagram's picture with its image map, all data of an object by
// an object template ("d_" files), one value of an object, or a list of
// objects by a list template ("l_" files), flat, with a heading or with the
// objects' hierarchy. The objects are the object selected in the project (or
// picked with "Select Object"), those on the program's clipboard, or those
// of the project's object list. The choices made are offered again at the
// next opening in the same project.
class CDlgInsObjData : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 219,
        IdPicture = 1341,
        IdAllData = 1342,
        IdValue = 1343,
        IdList = 1344,
        IdListTemplate = 1345,
        IdObjTemplate = 1346,
        IdAttribute = 1347,
        IdLink = 1402,
        IdHeading = 1001,
        IdHierarchy = 1002,
        IdSourceSelected = 1355,
        IdSourceClipboard = 1356,
        IdSourceList = 1358,
        IdSelectObject = 1357,
    };
    enum Kind {
        Picture,
        AllData,
        Value,
        List
    };

    // `command`: the command that opens it (Insert (meta)data, or Paste of the
    // objects on the program's clipboard).
    CDlgInsObjData(CHtmlEditViewZun2 &view, QWidget *parent = nullptr,
                   int command = HtmlModelCommands::CmdInsertModelData);
    // The objects dragged onto the page take the clipboard's place as the
    // source of the data.
    void setDraggedObjects(const QList<const CDictObj *> &objects);

    void UpdateChoices();
    void OnOK();
    // Another object of the project becomes the selected object.
    void OnSelectObject();

    // The project goes: the choices kept for it go too.
    static void ForgetDocument(const CProjDoc *doc);

protected:
    bool OnInitDialog() override;

private:
    QList<const CDictObj *> sourceObjects() const;
    QList<const CDictObj *> listViewObjects() const;
    void showSelected();
    bool insertTemplate(Kind kind, const QList<const CDictObj *> &objects);

    CHtmlEditViewZun2 &m_view;
    int m_command;
    const CDictObj *m_selected = nullptr;
    QList<const CDictObj *> m_clipboard;
    bool m_dropped = false; // m_clipboard holds the objects of a drop
    AttrList m_fields;
    QButtonGroup *m_kind;
    QButtonGroup *m_source;
    QComboBox *m_objTemplate;
    QComboBox *m_attribute;
    QComboBox *m_link;
    QComboBox *m_listTemplate;
    QCheckBox *m_heading;
    QCheckBox *m_hierarchy;
};
