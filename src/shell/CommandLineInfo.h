#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program: the shell command (open a file,
// print it, start embedded, ...) and its file and printer names. Subclasses
// add their own switches by overriding ParseParam and IsKnownSwitch.
//
// On Linux an absolute path begins with "/", so a parameter is a switch only
// when it begins with "-", or with "/" followed by a switch name that the
// parser knows; anything else is a file name.
class CommandLineInfo
{
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1,
    };

    CommandLineInfo() = default;
    virtual ~CommandLineInfo() = default;

    // One parameter: the text without its switch sign when isSwitch is set.
    // isLast is set for the last parameter of the command line.
    virtual void ParseParam(const QString &param, bool isSwitch, bool isLast);
    // Whether "/" + name is a switch (and not an absolute path).
    virtual bool IsKnownSwitch(const QString &name) const;

    // Parses the arguments (the program's name first, as in argv).
    void ParseCommandLine(const QStringList &arguments);

    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    QString m_strPrinterName;
    QString m_strDriverName;
    QString m_strPortName;

protected:
    // The end of the command line: a file name given with no other command
    // means "open it".
    void ParseLast(bool isLast);

private:
    void ParseParamFlag(const QString &param);
    void ParseParamNotFlag(const QString &param);
};
