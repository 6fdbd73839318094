// The program's entry: a Qt application with the numbers in the "C" locale.
#include <QApplication>
#include <QMainWindow>
#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt sets the user's locale; every number the program reads or writes is in "C".
    std::setlocale(LC_NUMERIC, "C");
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarvendix 3-D"));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
