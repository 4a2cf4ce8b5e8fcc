#include "CDiagRelCol.h"

#include "CMatObj.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDiagRelCol, CDiagRel, 1)

CDiagRelCol::CDiagRelCol() = default;
CDiagRelCol::~CDiagRelCol() = default;

CMatObj *CDiagRelCol::matrix() const
{
    return m_pDiagram && m_pDiagram->isKindOf(CMatObj::staticClass())
               ? static_cast<CMatObj *>(m_pDiagram)
               : nullptr;
}

// The matrix counts its rows and columns from its element list, so every
// path that adds or removes a symbol counts it exactly once.
void CDiagRelCol::recountMatrix()
{
    if (CMatObj *mat = matrix())
        mat->RecalcCounts();
}

void CDiagRelCol::Serialize(Archive &ar)
{
    CDiagRel::Serialize(ar);
    if (ar.isStoring())
        ar << m_isColumn;
    else
        ar >> m_isColumn;
}

void CDiagRelCol::SerializeBody(Archive &ar)
{
    CDiagRel::SerializeBody(ar);
    if (ar.isStoring())
        ar << m_isColumn;
    else
        ar >> m_isColumn;
}

void CDiagRelCol::LinkAfterLoad(CProjDoc *doc)
{
    CDiagRel::LinkAfterLoad(doc);
    recountMatrix();
}

void CDiagRelCol::RelinkOnRestore(CProjDoc *doc)
{
    CDiagRel::RelinkOnRestore(doc);
    recountMatrix();
}

void CDiagRelCol::AddToDoc(CProjDoc *doc)
{
    CDiagRel::AddToDoc(doc);
    recountMatrix();
}

void CDiagRelCol::Delete(int mode, CProjDoc *doc, bool cascade)
{
    CMatObj *mat = mode != DeleteCleanUp ? matrix() : nullptr;
    CDiagRel::Delete(mode, doc, cascade); // may destroy this object
    if (mat)
        mat->RecalcCounts();
}

void CDiagRelCol::ResetValues()
{
    CDiagRel::ResetValues();
    m_isColumn = 1;
}
