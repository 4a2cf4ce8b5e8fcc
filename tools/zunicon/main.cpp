// zunicon SVG SIZE PNG: draws the SVG picture into a square PNG of SIZE pixels.
// The SVG keeps its proportions and is centred when it is not square.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // No window is opened: the offscreen platform serves where no display is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    bool sizeOk = false;
    const int size = args.size() == 4 ? args.at(2).toInt(&sizeOk) : 0;
    if (!sizeOk || size <= 0 || size > 1024) {
        std::fprintf(stderr, "usage: zunicon SVG SIZE PNG (SIZE from 1 to 1024)\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "zunicon: %s is not a picture it can read\n", qPrintable(args.at(1)));
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF target = renderer.defaultSize().scaled(size, size, Qt::KeepAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(
        &painter,
        QRectF(QPointF((size - target.width()) / 2, (size - target.height()) / 2), target));
    painter.end();
    if (!image.save(args.at(3), "PNG")) {
        std::fprintf(stderr, "zunicon: cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    return 0;
}
