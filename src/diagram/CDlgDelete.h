#pragma once

#include <CDlgGen.h>

#include <EditService.h>

#include <QString>

#include <vector>

class CObj;
class CObjType;
class CProjDoc;
class QCheckBox;
class QLabel;

// The delete confirmation ("Are you sure?", template 160): it says in words
// what a delete, cut, copy or drop of a selection is about to do, lets the
// user choose whether symbols are deleted from the dictionary too and
// whether a log is written, and carries the operation out in one undo
// transaction.
class CDlgDelete : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 160,
        IdText = 1039,
        IdAlsoDict = 1040,
        IdLogNote = 1403,
        IdShowLog = 1001,
        CmdDrop = 57645,
        CmdDropAlt = 57646,
    };

    CDlgDelete(CProjDoc *doc, const DeleteRequest &request, QWidget *parent = nullptr);

    // The text the dialog shows (the question and, after an empty line, the
    // note), and whether the also-from-dictionary box is offered.
    QString composeText(bool *offerAlsoDict = nullptr) const;

    // Runs the whole operation: the dialog when asked (its check boxes read
    // on OK), then the execution. 1 when it ran to its end.
    int run();
    // The execution on the elements (emptied as it goes). False when the
    // document was busy or the operation failed (then rolled back).
    bool ExecuteDelete();

    bool alsoFromDictionary() const { return m_alsoDict; }
    void setAlsoFromDictionary(bool on) { m_alsoDict = on; }
    bool showLog() const { return m_showLog; }
    void setShowLog(bool on) { m_showLog = on; }

    // The source project of a drop's held list (the document itself unless set).
    void setDropSource(CProjDoc *source) { m_dropSource = source; }

protected:
    bool OnInitDialog() override;

private:
    QString elementName(const CObj *element) const;
    bool deleteElements();
    bool executeDrop();
    void writeLog(int32_t trxId);

    CProjDoc *m_doc;                  // not owned
    CProjDoc *m_dropSource = nullptr; // not owned
    int m_command;
    QString m_format;
    std::vector<CObj *> m_elements; // not owned
    bool m_ask;
    CObj *m_dropTarget; // not owned
    bool m_direction;
    CObjType *m_relType; // not owned
    bool m_alsoDict = false;
    bool m_showLog = false;
    QLabel *m_text = nullptr; // children of the dialog
    QCheckBox *m_alsoDictBox = nullptr;
    QLabel *m_logNote = nullptr;
    QCheckBox *m_showLogBox = nullptr;
};
