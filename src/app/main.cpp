#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestrova"));
    QLabel placeholder(QStringLiteral("Kestrova"));
    placeholder.show();
    return app.exec();
}
