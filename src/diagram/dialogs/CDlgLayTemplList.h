#pragma once

#include "LayTemplEdits.h"

#include <CDlgGen.h>

#include <vector>

class CDiagRelType;
class CDrawTech;
class CLayTempl;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPushButton;

// The layout-template list (template 164, "Layout Templates"): the templates
// of a symbol type under a drawing technique. In manage mode the user
// creates, edits, copies and deletes templates and sets the default one; in
// choose mode the user picks one. Edits are made on copies and reach the
// type dictionary only when applied (OK, or Yes to a save question).
class CDlgLayTemplList : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 164,
        IdList = 1036,
        IdTechnique = 1190,
        IdSymbolType = 1142,
        IdContents = 1259,
        IdNew = 1261,
        IdDetails = 1262,
        IdDelete = 1263,
        IdCopy = 1264,
        IdSetDefault = 1265,
        NameLimit = 50,
    };

    explicit CDlgLayTemplList(QWidget *parent = nullptr);

    // Set before the dialog runs. Without a symbol type the first one of the
    // dictionary that has templates is shown.
    CDiagRelType *m_pType = nullptr;  // not owned
    CDrawTech *m_pDrawTech = nullptr; // not owned
    bool m_bChoose = false;
    bool m_bNewDefault = false;
    CLayTempl *m_pPreset = nullptr; // not owned; selected at the start
    // After OK in choose mode: the chosen dictionary template.
    CLayTempl *m_pResult = nullptr; // not owned
    // Whether OK applied changes to the dictionary.
    bool m_bApplied = false;

    bool isModified() const { return m_bModified; }
    QListWidget *list() const { return m_list; }
    QLabel *contents() const { return m_contents; }
    QComboBox *techniqueCombo() const { return m_techCombo; }
    QComboBox *typeCombo() const { return m_typeCombo; }
    // The template of each list row.
    const std::vector<CLayTempl *> &rows() const { return m_rows; }

    void OnNew();
    void OnDetails();
    void OnDelete();
    void OnCopy();
    void OnSetDefault();
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void fillTechniques();
    void fillTypes();
    void reload();
    void setModified(bool modified);
    void onSelectionChanged();
    // Asks "Save Modifications?" before the list changes; false to stay.
    void saveOrDiscard();
    void applyEdits();
    CLayTempl *selected() const;
    int selectedRow() const;
    QString itemText(const CLayTempl *templ) const;
    void appendRow(CLayTempl *templ, bool select);
    // The text that names the list in a text line's caption.
    QString contextText() const;
    // Runs the details dialog on a copy; false when cancelled.
    bool editDetails(CLayTempl &copy);

    QComboBox *m_techCombo;
    QComboBox *m_typeCombo;
    QListWidget *m_list;
    QLabel *m_contents;
    QDialogButtonBox *m_buttons;
    QPushButton *m_new, *m_details, *m_delete, *m_copy, *m_setDefault;
    std::vector<CLayTempl *> m_rows; // not owned
    LayTemplEdits m_edits;
    bool m_bModified = false;
    bool m_reloading = false;
};
