#pragma once

#include <QString>

#include <vector>

class CAtrType;
class CDictVwObj;
class CObj;
class CObjType;

// What the new-diagram wizard's matrix page chose: where the rows and the
// columns come from (0 every object of the project, 1 the objects of the
// object list, 2 the objects on a diagram), their types, the relation type
// and the cell filter, the default cell texts and which headers show names.
struct MatrixWizardChoices
{
    enum Source : int {
        AllObjects = 0,
        ListObjects = 1,
        DiagramObjects = 2
    };

    int rowSource = AllObjects;
    int colSource = AllObjects;
    CObjType *rowType = nullptr;      // not owned
    CObjType *colType = nullptr;      // not owned
    CObjType *relType = nullptr;      // not owned; none: every relation
    CAtrType *selAtr = nullptr;       // not owned
    CAtrType *showAtr = nullptr;      // not owned
    CDictVwObj *rowDiagram = nullptr; // not owned
    CDictVwObj *colDiagram = nullptr; // not owned
    QString selText;
    QString refText = QStringLiteral(">");
    QString refByText = QStringLiteral("<");
    bool colNames = true;
    bool rowNames = true;
    // The objects of the project's object list, in list order (source 1).
    std::vector<CObj *> listObjects;
};
