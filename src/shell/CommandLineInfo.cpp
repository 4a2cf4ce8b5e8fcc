/*
 * Turns the argument list into a shell command, names and start flags. ParseCommandLine sorts each
 * argument into switch or name and hands it to the virtual ParseParam, which stores it and then
 * calls ParseLast. The fields fill from left to right, so what a name means depends on the
 * switches before it.
 */
#include "CommandLineInfo.h"

static bool equalsNoCase(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

void CommandLineInfo::ParseCommandLine(const QStringList &arguments)
{
    // Index 0 is the program's own name. With no further arguments ParseParam never runs and the
    // command stays FileNew.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        const bool isLast = i == arguments.size() - 1;
        bool isSwitch = false;
        // "-p" and "/p" both arrive as "p", while "/home/a.prj" is no known switch and stays a
        // file name with its slash.
        if (arg.startsWith(QLatin1Char('-')))
            isSwitch = true;
        else if (arg.startsWith(QLatin1Char('/')) && IsKnownSwitch(arg.mid(1)))
            isSwitch = true;
        ParseParam(isSwitch ? arg.mid(1) : arg, isSwitch, isLast);
    }
}

bool CommandLineInfo::IsKnownSwitch(const QString &name) const
{
    // These three match by exact case, so "/P" is taken as a file name. A name added to
    // ParseParamFlag must be added here too, or its "/" form is not recognised.
    return name == QLatin1String("pt") || name == QLatin1String("p") || name == QLatin1String("dde")
           || equalsNoCase(name, "Unregister") || equalsNoCase(name, "Unregserver")
           || equalsNoCase(name, "Register") || equalsNoCase(name, "Regserver")
           || equalsNoCase(name, "Embedding") || equalsNoCase(name, "Automation");
}

void CommandLineInfo::ParseParam(const QString &param, bool isSwitch, bool isLast)
{
    if (isSwitch)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    ParseLast(isLast);
}

void CommandLineInfo::ParseParamFlag(const QString &param)
{
    // Unknown switches are ignored, as the framework did.
    if (param == QLatin1String("pt")) {
        m_nShellCommand = FilePrintTo;
    } else if (param == QLatin1String("p")) {
        m_nShellCommand = FilePrint;
    } else if (equalsNoCase(param, "Unregister") || equalsNoCase(param, "Unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (equalsNoCase(param, "Register") || equalsNoCase(param, "Regserver")) {
        m_nShellCommand = AppRegister;
    } else if (param == QLatin1String("dde")) {
        m_nShellCommand = FileDDE;
    } else if (equalsNoCase(param, "Embedding")) {
        m_bRunEmbedded = true;
        m_bShowSplash = false;
    } else if (equalsNoCase(param, "Automation")) {
        m_bRunAutomated = true;
        m_bShowSplash = false;
    }
}

void CommandLineInfo::ParseParamNotFlag(const QString &param)
{
    // The first name is the file; further names count only once "pt" was seen. "-pt a.prj Laser"
    // gives file a.prj and printer Laser, but in "a.prj Laser -pt" the name Laser is dropped.
    if (m_strFileName.isEmpty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.isEmpty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.isEmpty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.isEmpty())
        m_strPortName = param;
}

void CommandLineInfo::ParseLast(bool isLast)
{
    // Decided only at the end, because a later switch may still choose the command: "a.prj -p"
    // must stay FilePrint.
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.isEmpty())
        m_nShellCommand = FileOpen;
    if (isLast && (m_bRunEmbedded || m_bRunAutomated))
        m_bShowSplash = false;
}
