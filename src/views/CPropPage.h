#pragma once

#include "CDictPPg.h"

#include <functional>

class CListCtrlEx;
class CObjType;
class QComboBox;
class QLabel;

// A page of the "Type Properties and Defaults" dialog for one kind of type
// (its caption string says which): a type chosen in "of Type" (on the
// layout pages, its symbol type "on Diagram") and, by "Show", either the
// type's own properties or the defaults its new objects receive, in the
// attribute grid.
class CPropPage : public CDictPPg
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 141
    };
    enum Caption : int {
        Application = 8201,
        Project = 8202,
        Diagram = 8203,
        Objects = 8204,
        Relations = 8208,
        ObjectLayout = 8209,
        RelationLayout = 8210,
    };
    enum Mode : int {
        TypeProperties = 0,
        Defaults = 1
    };

    // `current`: the type the dialog opens for, chosen when the page lists it
    // (for a symbol type, the type it draws and the symbol type itself).
    CPropPage(int captionId, const CObjType *current, QWidget *parent = nullptr);

    int captionId() const { return m_nCaptionId; }
    CListCtrlEx *grid() const { return m_grid; }
    QComboBox *showCombo() const { return m_show; }
    QComboBox *typeCombo() const { return m_types; }
    QComboBox *symbolCombo() const { return m_symbols; }
    // Enables the dialog's "Reset Default" as the grid's current row allows.
    void setResetCallback(std::function<void(bool)> callback);

    void OnSetActive() override;
    // Removes the selected row's default from the type.
    void ResetDefault();

    // The caption of a caption id.
    static QString captionText(int captionId);
    // The caption the dialog opens on for the current element's type.
    static int pageFor(const CObjType *type);

private:
    bool isLayoutPage() const;
    void fillTypes(const CObjType *current);
    void fillSymbols(const CObjType *drawn, const CObjType *current);
    void showType(const CObjType *type);
    void reload();

    CListCtrlEx *m_grid;
    QLabel *m_note;
    QComboBox *m_show;
    QComboBox *m_types;
    QComboBox *m_symbols;
    int m_nMode = TypeProperties;
    int m_nCaptionId;
};
