#include "platform/ui/Fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test runs have no display; a developer can still set another platform to watch.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installFontSubstitutes();  // windows are measured in the faces the editor uses
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
