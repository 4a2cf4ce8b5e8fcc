#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class OdbcDatabase;
class QComboBox;
class QLineEdit;
class QRadioButton;

// "Select Data Source": where database exports and imports go. A database
// file of the SQLite driver (made when it does not exist: the user needs no
// server and no set-up), a data source set up on the machine (odbc.ini), or
// any ODBC connection string (a server's driver, host, database and user). The program asks this
// where the original asked the ODBC driver manager's own dialog.
class CDlgDataSource : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgDataSource(QWidget *parent = nullptr);

    // Runs the dialog and opens the chosen database. Null when cancelled, or
    // when the database does not open (the driver's text is shown).
    static std::unique_ptr<OdbcDatabase> Choose(QWidget *parent);

    // The connection string of the choice; empty when nothing usable is given.
    QString connectString() const;
    // The file chosen, when an SQLite file is.
    QString sqliteFile() const;

private:
    void browse();
    void accept() override;

    QRadioButton *m_sqlite = nullptr;
    QRadioButton *m_dsn = nullptr;
    QRadioButton *m_odbc = nullptr;
    QLineEdit *m_file = nullptr;
    QComboBox *m_sources = nullptr; // the data sources' names as item data
    QLineEdit *m_connect = nullptr;
};
