#pragma once

#include "HtmlPalettePage.h"

class QLabel;
class QPushButton;

// The palette's page for what no other page edits, and its first page: a
// line saying what is selected, and Edit HTML to change the markup by hand.
class CHtmlPPEmpty : public HtmlPalettePage
{
    Q_OBJECT

public:
    enum : int {
        IDD = 207,
        IdInfo = 1281,
        IdEditHtml = 1329
    };
    explicit CHtmlPPEmpty(QWidget *parent = nullptr);

    QString caption() const override;
    // The information line.
    void setInfo(const QString &text);
    QString info() const;
    // "No properties to display".
    static QString noProperties();

    // Opens the Edit HTML dialog for the view's selection; nothing without
    // a view.
    void OnBEditHtml();

protected:
    void load(const HtmlElement &) override {}
    bool write(QWidget *, const QString &, QString *) override { return true; }

private:
    QLabel *m_info;
};
