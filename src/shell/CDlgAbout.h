#pragma once

#include <CDlgGen.h>

class QLineEdit;

// The about dialog ("Info"): the program's name, its version line and a
// notice, with OK and Help.
class CDlgAbout : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IdTemplate = 100,
        IdVersion = 1107
    };

    explicit CDlgAbout(QWidget *parent = nullptr);

    // "Version" and the version as major.minor.release.build.
    static QString versionLine(int32_t version);
    void setVersionLine(const QString &line);
    QString versionLineText() const;

protected:
    bool OnInitDialog() override;

private:
    QString m_versionLine;
    QLineEdit *m_version; // owned: child
};
