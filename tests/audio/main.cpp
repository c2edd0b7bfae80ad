#include "audio/MediaModuleLoader.h"
#include "audio/media/QtMediaModule.h"

#include <QApplication>

#include <gtest/gtest.h>

// The media back-end must be chosen before the application object exists; the adjustment
// dialog needs a widget application.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The media code is linked in here; test_media_module loads the module as K27 does.
    audio::QtMediaModule media;
    audio::setMediaModule(&media);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
