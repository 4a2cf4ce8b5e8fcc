#pragma once

#include "CDictPPg.h"

#include <array>

class CDictObj;
class CPropVw2;
class QComboBox;
class QLabel;
class QPushButton;

// "Descriptions": for one publishing site of the project, whether the four
// description documents of the shown element (long description,
// instructions, remarks, design notes) exist, and when they were last
// changed; each is opened or made from there. The page never holds input of
// its own.
class CPropPageTxt : public CDictPPg
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 1539,
        IdSite = 1217,
        IdFirstLabel = 1407,
        IdFirstButton = 1359,
        IdFirstState = 1363,
        IdFirstTime = 1367,
        Kinds = 4,
    };

    explicit CPropPageTxt(CPropVw2 *view, QWidget *parent = nullptr);

    QComboBox *siteCombo() const { return m_sites; }
    QLabel *label(int row) const { return m_labels[size_t(row)]; }
    QLabel *stateText(int row) const { return m_states[size_t(row)]; }
    QLabel *timeText(int row) const { return m_times[size_t(row)]; }
    QPushButton *button(int row) const { return m_buttons[size_t(row)]; }
    // The path of a row's document in the site chosen in the combo; empty
    // without an element or a site.
    QString documentPath(int row) const;

    // Opens the row's document in the chosen site, or makes it from a
    // template when it does not exist (not in a read-only project).
    void OpenDescription(int row);

    void OnSetActive() override;
    bool UpdateData(bool save) override;
    bool IsModified() const override { return false; }

private:
    void fillSites();
    CDictObj *chosenSite() const;

    CPropVw2 *m_view;                             // not owned
    CDictObj *m_pObj = nullptr;                   // not owned
    QComboBox *m_sites;                           // owned: child
    std::array<QLabel *, Kinds> m_labels{};       // owned: children
    std::array<QLabel *, Kinds> m_states{};       // owned: children
    std::array<QLabel *, Kinds> m_times{};        // owned: children
    std::array<QPushButton *, Kinds> m_buttons{}; // owned: children
};
