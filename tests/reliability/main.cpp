#include "audio/MediaModuleLoader.h"

#include <QApplication>

#include <gtest/gtest.h>

// The media back-end is chosen before the application object exists, as K27 does.
int main(int argc, char **argv)
{
    audio::selectMediaBackend();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
