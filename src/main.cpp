// The program's entry: a Qt application with the numbers in the "C" locale around the core's
// start-up, event loop and shut-down.
#include <QApplication>
#include <QStringList>
#include <clocale>

#include "app/TarvApplication.h"
#include "platform/qt/QtSystemColors.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt sets the user's locale; every number the program reads or writes is in "C".
    std::setlocale(LC_NUMERIC, "C");
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const std::string commandLine = arguments.join(' ').toLocal8Bit().toStdString();

    // Buttons and owner-drawn lists paint in the desktop's colours (tests keep the classic).
    FollowDesktopPalette();
    TarvApplication program;
    if (!program.Start(commandLine))
        return 1;
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    const int result = app.exec();
    program.Finish();
    return result;
}
