#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillbrae"));
    QApplication::setApplicationName(QStringLiteral("Kalvenorium"));

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kalvenorium"));
    frame.resize(1024, 768);
    frame.show();
    return app.exec();
}
