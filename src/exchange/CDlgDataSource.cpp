/*
 * Turns one of three choices, an SQLite file, a named ODBC data source or a typed connection
 * string, into a single connection string and opens it. Choose is the way in: it runs the dialog,
 * opens what connectString() gives and hands the open database to its caller. Between the two
 * stands accept, which does not let the dialog close while that string is empty. The checked radio
 * button decides which field counts; the other fields keep their contents but are ignored.
 */
#include "CDlgDataSource.h"

#include "ExchangeTables.h"

#include <CDlgGen.h>
#include <ProgramFolders.h>

#include <OdbcDatabase.h>
#include <Prompt.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgDataSource::CDlgDataSource(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Data Source"));
    setObjectName(QStringLiteral("CDlgDataSource"));
    // The three radio buttons have the dialog as their common parent, which makes them exclude
    // each other; in separate group boxes they would not.
    m_sqlite = new QRadioButton(
        QStringLiteral("&SQLite database file (made when it does not exist)"), this);
    m_sqlite->setObjectName(QStringLiteral("sqlite"));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("file"));
    m_file->setMinimumWidth(360);
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setAutoDefault(false);
    m_dsn = new QRadioButton(QStringLiteral("ODBC &data source set up on this machine"), this);
    m_dsn->setObjectName(QStringLiteral("dsn"));
    m_sources = new QComboBox(this);
    m_sources->setObjectName(QStringLiteral("sources"));
    // The visible text names the driver too, as in "Sales (PostgreSQL)". The bare name "Sales" is
    // kept as item data, because connectString looks the source up by its name alone.
    for (const OdbcDatabase::DataSource &source : OdbcDatabase::dataSources()) {
        m_sources->addItem(QStringLiteral("%1 (%2)").arg(source.name, source.driver), source.name);
    }
    // Nothing to choose from: the choice stays, greyed, to say where they come from.
    m_dsn->setEnabled(m_sources->count() > 0);
    m_sources->setEnabled(m_sources->count() > 0);
    m_odbc = new QRadioButton(QStringLiteral("ODBC &connection string"), this);
    m_odbc->setObjectName(QStringLiteral("odbc"));
    m_connect = new QLineEdit(this);
    m_connect->setObjectName(QStringLiteral("connect"));
    m_connect->setPlaceholderText(QStringLiteral(
        "Driver=PostgreSQL Unicode;Server=host;Database=name;UID=user;PWD=password;"));
    m_sqlite->setChecked(true);

    auto *grid = new QGridLayout;
    grid->addWidget(m_sqlite, 0, 0, 1, 2);
    grid->addWidget(m_file, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(m_dsn, 2, 0, 1, 2);
    grid->addWidget(m_sources, 3, 0, 1, 2);
    grid->addWidget(m_odbc, 4, 0, 1, 2);
    grid->addWidget(m_connect, 5, 0, 1, 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDataSource::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &CDlgDataSource::browse);
    // Using a field picks its radio button. textEdited and activated come from the user and not
    // from calls such as setText, which is why browse() has to check the SQLite button itself.
    connect(m_file, &QLineEdit::textEdited, this, [this] { m_sqlite->setChecked(true); });
    connect(m_connect, &QLineEdit::textEdited, this, [this] { m_odbc->setChecked(true); });
    connect(m_sources, &QComboBox::activated, this, [this] { m_dsn->setChecked(true); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CDlgDataSource::browse()
{
    // A save dialog is used because the file need not exist yet: a new name is a valid answer.
    const QString chosen = Prompt::current().saveFileName(
        QStringLiteral("Select a database file"), m_file->text(),
        QStringLiteral("SQLite databases (*.sqlite *.db);;All files (*)"));
    if (!chosen.isEmpty()) {
        m_file->setText(chosen);
        m_sqlite->setChecked(true);
    }
}

QString CDlgDataSource::sqliteFile() const
{
    // Blanks around the name are dropped, so a field of spaces counts as empty. The result is also
    // empty when another kind of source is chosen, and Choose relies on that to look for a new
    // file only with SQLite.
    return m_sqlite->isChecked() ? m_file->text().trimmed() : QString();
}

QString CDlgDataSource::connectString() const
{
    if (m_odbc->isChecked())
        return m_connect->text().trimmed();
    if (m_dsn->isChecked()) {
        const QString name = m_sources->currentData().toString();
        return name.isEmpty() ? QString() : OdbcDatabase::dataSourceConnectString(name);
    }
    // Reached with the SQLite choice, as the other two have returned above. An unusable name gives
    // an empty string, which accept takes as nothing given.
    const QString file = sqliteFile();
    return OdbcDatabase::isUsableSqlitePath(file) ? OdbcDatabase::sqliteConnectString(file)
                                                  : QString();
}

void CDlgDataSource::accept()
{
    // A ';' separates the entries of a connection string. The general test below would refuse such
    // a name too, but with a message that does not tell why, so this one comes first. An empty
    // name is left to the general message.
    if (m_sqlite->isChecked() && !sqliteFile().isEmpty()
        && !OdbcDatabase::isUsableSqlitePath(sqliteFile())) {
        Prompt::current().messageBox(
            QStringLiteral("The database file's name must not contain ';'."), MsgBox::IconError, 0);
        return;
    }
    if (connectString().isEmpty()) {
        Prompt::current().messageBox(
            QStringLiteral("Please give a database file or a connection string."),
            MsgBox::IconError, 0);
        return;
    }
    QDialog::accept();
}

std::unique_ptr<OdbcDatabase> CDlgDataSource::Choose(QWidget *parent)
{
    CDlgDataSource dialog(parent);
    if (CDlgGen::runModal(dialog) != QDialog::Accepted)
        return nullptr;
    auto db = std::make_unique<OdbcDatabase>();
    const QString file = dialog.sqliteFile();
    // This must be found out before open, because opening makes a missing SQLite file and it would
    // then count as existing. An existing file is opened without tables being made in it.
    const bool newFile = !file.isEmpty() && !QFileInfo::exists(file);
    // Opening and making the tables share one handler. When either throws a DbException, db is
    // released on return, so the caller, who owns the result, gets an open database or null.
    try {
        db->open(dialog.connectString());
        // A new database file gets the exchange's tables, ready for an export.
        if (newFile)
            CreateExchangeTables(*db, ProgramFolders::folder(ProgramFolders::Templates)
                                          + QStringLiteral("/sqlite.zun"));
    } catch (const DbException &e) {
        Prompt::current().messageBox(e.errorText(), MsgBox::IconError, 0);
        return nullptr;
    }
    return db;
}
