#pragma once

#include <QDialog>
#include <QImage>

// The borderless window shown while the program starts: the welcome picture
// (home/bin/welcome.bmp) at its top left on white, and the version line
// below it. It deletes itself when closed. A picture that does not load
// leaves a white window with the version line.
class CDlgWelcome : public QDialog
{
    Q_OBJECT

public:
    enum : int {
        IdTemplate = 194,
        IdLabelPlace = 1208,
        IdValuePlace = 1209
    };

    // picturePath: the welcome picture to show.
    CDlgWelcome(const QString &picturePath, QWidget *parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }
    // The texts painted: "Version" and the program version as 3.5.0.0.
    static QString labelText();
    static QString versionText();
    QRect labelRect() const;
    QRect valueRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_picture;
};
