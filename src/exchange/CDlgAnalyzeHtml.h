#pragma once

#include "SiteAnalysis.h"

#include <CDlgGen.h>

class CProjDoc;
class QCheckBox;
class QComboBox;
class QRadioButton;

// "Analyze HTML Documents": the site, the documents and the kinds of test of
// an analysis of a site's pages. On OK the options hold the choices; without
// a site chosen the dialog asks for one and stays open.
class CDlgAnalyzeHtml : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 1547,
        IdBrokenLinks = 1001,
        IdOrphans = 1002,
        IdNonUnique = 1003,
        IdRelation = 1005,
        IdListObjects = 1006,
        IdCrossReference = 1007,
        IdOneDocument = 1075,
        IdAllDocuments = 1076,
        IdSite = 1354,
        IdDescription = 1423,
        IdType = 1424,
    };

    // options: the preset site and document path on entry, the choices on OK
    // (not owned; must outlive the dialog).
    CDlgAnalyzeHtml(CProjDoc *doc, SiteAnalysisOptions &options, QWidget *parent = nullptr);

    void OnOK();

    QComboBox *siteCombo() const { return m_site; }
    QComboBox *typeCombo() const { return m_type; }
    QComboBox *descriptionCombo() const { return m_description; }

protected:
    bool OnInitDialog() override;

private:
    CProjDoc *m_doc;
    SiteAnalysisOptions &m_options;
    QRadioButton *m_all;
    QRadioButton *m_one;
    QCheckBox *m_relation;
    QCheckBox *m_brokenLinks;
    QCheckBox *m_nonUnique;
    QCheckBox *m_orphans;
    QCheckBox *m_crossReference;
    QCheckBox *m_listObjects;
    QComboBox *m_site;
    QComboBox *m_type;
    QComboBox *m_description;
};
