#include "audio/MediaSoundBackend.h"

#include <QApplication>

#include <gtest/gtest.h>

// The media back-end must be chosen before the application object exists; the adjustment
// dialog needs a widget application.
int main(int argc, char **argv)
{
    audio::selectMediaBackend();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
