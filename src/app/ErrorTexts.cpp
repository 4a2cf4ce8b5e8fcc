/*
 * Turns error codes and exceptions into text and shows some of them in a message box. The two box
 * functions differ in their source: ShowSystemError takes text and file name from the exception
 * and falls back on errno, while ShowArchiveError looks up the text for the exception's cause and
 * has the file name passed in.
 */
#include "ErrorTexts.h"

#include <ArchiveException.h>
#include <FileException.h>
#include <Prompt.h>

#include <cerrno>
#include <cstring>

QString GetLastErrorText()
{
    // errno may be changed by any later library call, so this has to run right after the failure.
    // strerror answers in the locale's encoding, hence the conversion from local 8-bit.
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString GetCommDlgErrorText(uint32_t code)
{
    // The codes stand here in decimal, where the Windows headers write them in hex: 4098 is
    // 0x1002, 8193 is 0x2001 and 12291 is 0x3003.
    switch (code) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("CDERR_STRUCTSIZE");
    case 3:
        return QStringLiteral("CDERR_NOTEMPLATE");
    case 4:
        return QStringLiteral("CDERR_NOHINSTANCE");
    case 5:
        return QStringLiteral("CDERR_LOADSTRFAILURE");
    case 6:
        return QStringLiteral("CDERR_FINDRESFAILURE");
    case 7:
        return QStringLiteral("CDERR_LOADRESFAILURE");
    case 8:
        return QStringLiteral("CDERR_LOCKRESFAILURE");
    case 10:
        return QStringLiteral("CDERR_MEMLOCKFAILURE");
    case 11:
        return QStringLiteral("CDERR_NOHOOK");
    case 4098:
        return QStringLiteral(
            "Failed to parse the strings in the [devices] section of the WIN.INI file!");
    case 4099:
        return QStringLiteral("PDERR_RETDEFFAILURE");
    case 4100:
        return QStringLiteral("Failed to load the device driver for the specified printer!");
    case 4101:
        return QStringLiteral("PDERR_GETDEVMODEFAIL");
    case 4103:
        return QStringLiteral("No printer drivers were found!");
    case 4104:
        return QStringLiteral("A default printer does not exist!");
    case 4105:
        return QStringLiteral("PDERR_DNDMMISMATCH");
    case 4106:
        return QStringLiteral("PDERR_CREATEICFAILURE");
    case 4107:
        return QStringLiteral("The [devices] section of the WIN.INI file did not contain an entry "
                              "for the requested printer!");
    case 8193:
        return QStringLiteral("No fonts exist!");
    case 12291:
        return QStringLiteral("Buffer is too small!");
    // The remaining codes share a few general texts.
    case 2:
    case 12289:
        return QStringLiteral("The dialog could not be started.");
    case 9:
        return QStringLiteral("There is not enough memory for the dialog.");
    case 4102:
        return QStringLiteral("The printer could not be set up.");
    case 12290:
        return QStringLiteral("The file name is not valid.");
    // An unlisted code, 13 for example, still gets a text, so an empty answer means code 0 and
    // nothing else.
    default:
        return QStringLiteral("The dialog ended with an unexpected error.");
    }
}

void ShowSystemError(const FileException &e)
{
    // The exception's own text goes first because errno may have moved on since the exception was
    // made.
    const QString reason = e.errorText().isEmpty() ? GetLastErrorText() : e.errorText();
    Prompt::current().messageBox(reason + QStringLiteral(" (") + e.fileName() + QLatin1Char(')'),
                                 MsgBox::Ok, 0);
}

void ShowArchiveError(const ArchiveException &e, const QString &fileName)
{
    QString text = ArchiveException::causeText(e.cause());
    if (!fileName.isEmpty())
        text += QStringLiteral(" (") + fileName + QLatin1Char(')');
    Prompt::current().messageBox(text, MsgBox::Ok, 0);
}
