#pragma once

#include "GenerationParams.h"
#include "MatrixWizardChoices.h"

#include <QWizard>

#include <vector>

class CDictObj;
class CDictVwObj;
class CNewDiagWiz1;
class CNewDiagWiz2;
class CNewDiagWiz3;
class CNewDiagWiz5;
class CNewDiagWiz6;
class CObj;
class CObjType;
class CProjDoc;
struct NewDiagramPresets;

// The new-diagram wizard: the first page (type, root, name, technique) and
// the page of the type's generation kind (organisation chart, flow, tree of
// levels, communication or matrix). Its pages are the parameter record that
// the new diagram or matrix is made from after Finish.
class CPropSht3 : public QWizard
{
    Q_OBJECT

public:
    // The pages by number, as the first page's next page names them.
    enum Page : int {
        Page1 = 1,
        Page2,
        Page3,
        Page4,
        Page5,
        Page6
    };

    CPropSht3(CProjDoc *doc, const NewDiagramPresets &presets, std::vector<CObj *> listObjects,
              QWidget *parent = nullptr);
    ~CPropSht3() override;

    CNewDiagWiz1 *first() const { return m_page1; }
    CNewDiagWiz6 *matrixPage() const { return m_page6; }
    CNewDiagWiz3 *flowPage() const { return m_page3; }

    // What the first content is generated from.
    GenerationParams generationParams() const;
    MatrixWizardChoices matrixChoices() const;
    // Ends at once with Finish: on the first page, or the page after it.
    bool finishAtOnce() const { return m_finishAtOnce; }
    // Runs the steps Finish runs from the page shown now on; false when a
    // page refused.
    bool finishNow();

    // Help, from the Help button or F1: the page of the wizard page shown.
    void showHelp();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CNewDiagWiz1 *m_page1;
    CNewDiagWiz2 *m_page2;
    CNewDiagWiz3 *m_page3;
    CNewDiagWiz2 *m_page4;
    CNewDiagWiz5 *m_page5;
    CNewDiagWiz6 *m_page6;
    bool m_finishAtOnce = false;
};
