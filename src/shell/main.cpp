#include "CMainFrame.h"
#include "CZunApp.h"
#include "DialogPrompt.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The HTML editor's browser engine, loaded with the first editor window,
    // draws through OpenGL contexts shared with the windows': that is said
    // before the application object exists.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillbrae"));
    QApplication::setApplicationName(QStringLiteral("Kalvenorium"));

    // Every question of the program reaches the user through this prompt.
    DialogPrompt prompt;
    Prompt::install(&prompt);

    int exitCode;
    {
        CZunApp app;
        if (!app.InitInstance(QApplication::arguments())) {
            app.ExitInstance();
            // A start that handed its request to the running program succeeded.
            exitCode = app.handedOver() ? 0 : 1;
        } else {
            prompt.setParent(app.mainFrame());
            const int code = QApplication::exec();
            prompt.setParent(nullptr);
            const int exitInstance = app.ExitInstance();
            exitCode = code != 0 ? code : exitInstance;
        }
    }
    Prompt::install(nullptr);
    return exitCode;
}
