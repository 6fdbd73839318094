// The main of the shell's test programs: an offscreen Qt application around the tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Every run gets a profile of its own so tests never touch the user's settings.
    QTemporaryDir profileDir;
    setenv("TARV_PROFILE", (profileDir.path() + "/tarv3d.ini").toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
