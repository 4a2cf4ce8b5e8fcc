#pragma once

#include <AttrMatching.h>

class QWidget;

// The chooser the project reader asks when stored attributes of a type match
// none of the dictionary's: the attribute-matching dialog, once per type.
class AtrMatchDialogChooser : public AtrMatchChooser
{
public:
    explicit AtrMatchDialogChooser(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    bool chooseMatches(CObjType *type, AtrTranslationList &records,
                       std::vector<AtrCreation> &toCreate) override;

private:
    QWidget *m_parent; // not owned
};
